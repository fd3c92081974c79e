#include "game/debug/StatusLine.h"

#include <nlohmann/json.hpp>

#include "engine/net/RoomConnection.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/debug/UiDriver.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/RoomScene.h"
#include "game/replay/BattleReplay.h"
#include "game/web/LoginScene.h"

namespace game {

std::string StatusLine()
{
    Engine& engine = Engine::Current();
    nlohmann::ordered_json status;
    status["scene"] = engine.SceneName();
    status["frame"] = engine.GetTime().frameCount;
    MySceneManager* manager = MySceneManager::Instance();
    status["fading"] = manager ? manager->isFading : false;
    {
        // The battle: the room, the local tank, the tanks on this device, master or not.
        static const char* const t_stateNames[] = {"Wait", "Move", "Jump", "Attack", "Dead"};
        const auto* net = engine.Get<engine::net::RoomConnection>();
        const bool inRoom = net && engine::net::RoomConnection::Client().InRoom();
        status["room"] = inRoom ? nlohmann::ordered_json(engine::net::RoomConnection::Client().RoomName()) : nullptr;
        if (Player* me = InGameObjectManager::GetMyPlayer())
            status["myPlayer"] = {{"number", me->GetRealtimePlayerID()}, {"hp", me->GetHP()}, {"maxHp", me->GetMaxHP()},
                                  {"kills", me->GetKill()},           {"deaths", me->GetDead()}, {"rate", me->GetPlayerRate()},
                                  {"state", t_stateNames[static_cast<int>(me->GetState())]}};
        else
            status["myPlayer"] = nullptr;
        status["players"] = InGameObjectManager::GetPlayerCount();
        status["master"] = inRoom && engine::net::RoomConnection::Client().IsMasterClient();
        status["items"] = ItemManager::GetActiveItemCount();
    }
    // Where a driver stands: the login and lobby flows' states, and the newest open popup.
    LoginScene* login = LoginScene::Instance();
    status["loginState"] = login ? LoginScene::GetStateName(login->GetState()) : "";
    RoomScene* lobby = RoomScene::Instance();
    status["roomState"] = lobby ? RoomScene::GetStateName(lobby->GetState()) : "";
    status["popup"] = UiDriver::PopupText(UiDriver::TopPopup());
    status["popups"] = UiDriver::PopupTexts().size();
    // A replay: the battle's standings as far as it was played.
    if (BattleReplay* replay = BattleReplay::Instance()) {
        nlohmann::ordered_json players = nlohmann::ordered_json::array();
        for (const BattleReplay::Standing& s : replay->Standings())
            players.push_back({{"number", s.number}, {"id", s.loginId}, {"kills", s.kills}, {"deaths", s.deaths}});
        status["replay"] = {{"battle", replay->BattleId()},
                            {"players", std::move(players)},
                            {"ended", replay->Finished()},
                            {"truncated", replay->Truncated()}};
    }
    return status.dump();
}

}  // namespace game
