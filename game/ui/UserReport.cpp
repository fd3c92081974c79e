#include "game/ui/UserReport.h"

#include <vector>

#include "common/WebApi.h"
#include "engine/net/LocalAddress.h"
#include "engine/web/WebRequest.h"
#include "game/foundation/RoomPlace.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

thread_local std::span<const std::string> (*UserReport::t_chatLog)() = nullptr;

namespace {

// Code points of valid UTF-8, and the byte where each starts; invalid bytes are skipped.
struct CodePoint {
    char32_t cp;
    size_t at, len;
};

std::vector<CodePoint> Decode(const std::string& s)
{
    std::vector<CodePoint> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = ok && (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++i;
            continue;
        }
        out.push_back({cp, i, len});
        i += len;
    }
    return out;
}

bool IsControl(char32_t cp)
{
    if (cp == '\n' || cp == '\r' || cp == '\t') return false;
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

size_t Chars(const std::string& cleaned) { return Decode(cleaned).size(); }

size_t SentBytes(const std::string& text) { return engine::UrlEncode(text).size(); }

size_t Left(size_t budget, size_t used) { return used < budget ? budget - used : 0; }

}  // namespace

std::string UserReport::Clean(const std::string& text, size_t maxChars)
{
    std::string out;
    size_t n = 0;
    for (const CodePoint& c : Decode(text)) {
        if (IsControl(c.cp)) continue;
        if (n++ == maxChars) break;
        out.append(text, c.at, c.len);
    }
    return out;
}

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
    NetworkManager::SendUserReport(cleanTitle, content);
    return true;
}

}  // namespace game
