#include "game/ui/UserReport.h"

#include <algorithm>
#include <vector>

#include "common/PlainText.h"
#include "common/Utf8.h"
#include "common/WebApi.h"
#include "engine/net/LocalAddress.h"
#include "engine/web/WebRequest.h"
#include "game/foundation/RoomPlace.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

thread_local std::span<const std::string> (*UserReport::t_chatLog)() = nullptr;

namespace {

size_t Chars(const std::string& cleaned) { return common::utf8::Count(cleaned); }

size_t SentBytes(const std::string& text) { return engine::UrlEncode(text).size(); }

// Sizes are unsigned, so a plain subtraction would wrap to a huge budget once the limit is passed.
size_t Left(size_t budget, size_t used) { return used < budget ? budget - used : 0; }

// The room the report is made in, as the web API takes it; a name it would refuse is left
// out (the report still goes, pointing at the reporter's latest battle).
std::string ReportedRoom()
{
    const std::string& name = RoomPlace::t_roomName;
    if (!RoomPlace::InRoom()) return "";
    return common::KeepPlainText(name, UserReport::t_maxRoomChars) == name ? name : "";
}

}  // namespace

std::string UserReport::Clean(const std::string& text, size_t maxChars) { return common::KeepPlainText(text, maxChars); }

std::string UserReport::CurrentRoomLine()
{
    return "Channel:" + std::to_string(RoomPlace::t_channel) + "\nRoomName:" + RoomPlace::t_roomName;
}

std::string UserReport::FromLine()
{
    return "From   : " + NameAndID(UserDataManager::GetCurrentNickName(), UserDataManager::GetCurrentLoginID()) +
           " IP:" + engine::net::LocalAddress();
}

std::string UserReport::LogText(size_t chars, size_t bytes)
{
    const std::span<const std::string> log = t_chatLog ? t_chatLog() : std::span<const std::string>{};
    std::vector<std::string> kept;
    size_t usedChars = 0, usedBytes = 0;
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->empty()) continue;
        std::string entry = Clean(*it, chars) + "\n\n";
        const size_t n = Chars(entry), b = SentBytes(entry);
        if (usedChars + n > chars || usedBytes + b > bytes) break;
        usedChars += n;
        usedBytes += b;
        kept.push_back(std::move(entry));
    }
    std::string text;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) text += *it;
    return text;
}

bool UserReport::Send(const std::string& title, const std::string& head, const std::string& middle)
{
    if (!UserDataManager::GetCurrentUserData() || !NetworkManager::Instance()) return false;
    std::string content = Clean(head, t_maxContentChars) + "\n\n通報文--------\n\n" + Clean(middle, t_maxContentChars) +
                          "\n\n通報文ここまで--------\n\n\n以下ログ--------\n\n";
    content = Clean(content, t_maxContentChars);
    const std::string cleanTitle = Clean(title, t_maxTitleChars);
    const size_t bodyBytes = common::web_call::UserReport.maxBody - t_formReserve;
    content += LogText(Left(t_maxContentChars, Chars(content)), Left(bodyBytes, SentBytes(cleanTitle) + SentBytes(content)));
    NetworkManager::SendUserReport(cleanTitle, content, ReportedRoom(),
                                   std::clamp<int64_t>(RoomPlace::SecondsInRoom(), 0, t_maxRoomSeconds));
    return true;
}

}  // namespace game
