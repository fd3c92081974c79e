#include "game/online/ReturnTicket.h"

#include "game/web/LoginScene.h"
#include "game/web/NetworkManager.h"

namespace game {

void AskReturnTicket(engine::net::FreshTicket::Done done)
{
    using Answer = engine::net::FreshTicket::Answer;
    using Err = NetworkManager::ErrorType;
    const bool asked = NetworkManager::RequestRealtimeTicket([done](bool ok, const std::string& text) {
        if (ok) return done(Answer::Fresh, text);
        switch (NetworkManager::GetErrorType(text)) {
        case Err::None:  // no reply word: the request itself failed
        case Err::DB: return done(Answer::TryLater, "");
        case Err::BAN: LoginScene::KeepBanNotice(NetworkManager::GetBanMessage(text)); break;
        default: break;
        }
        done(Answer::Refused, "");
    });
    if (!asked) done(Answer::TryLater, "");
}

}  // namespace game
