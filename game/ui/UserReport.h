#pragma once
// The text of the player reports sent to the web API (a player's report, and the kick-out
// vote's start and kick): a head naming who reports whom, a middle part between two
// markers, then the chat log. Texts from other players (names, chat lines) end up in it, so
// it is cleaned of control characters and kept inside the web API's bounds.
#include <span>
#include <string>

#include "common/WebApi.h"

namespace game {

class UserReport {
public:
    // The web API's bounds for a report, in characters.
    static constexpr size_t t_maxTitleChars = common::web_call::kReportFields[0].max;
    static constexpr size_t t_maxContentChars = common::web_call::kReportFields[1].max;
    static constexpr size_t t_maxRoomChars = common::web_call::kReportFields[2].max;
    static constexpr int64_t t_maxRoomSeconds = common::web_call::kReportFields[3].max;
    // Of the web API's bound on the form body, what the key and the field names may take.
    static constexpr size_t t_formReserve = 1024;
    static constexpr const char* t_titleMark = "【ポムタロウ通報】";

    // Per client: the chat panel's log, oldest first (empty without a panel). The chat panel,
    // above the popups, sets it when it wakes.
    static thread_local std::span<const std::string> (*t_chatLog)();

    static std::string NameAndID(const std::string& name, const std::string& id) { return name + "@" + id; }
    // "Channel:1\nRoomName:..." of the current lobby channel and room.
    static std::string CurrentRoomLine();
    // "From   : name@id IP:address" of the logged-in user.
    static std::string FromLine();
    // Every present log line, oldest first, each followed by a blank line; the oldest lines
    // give way when the log does not fit in `chars` characters or, URL-encoded as it is
    // sent, in `bytes` bytes (a line of Japanese takes nine bytes a character there).
    static std::string LogText(size_t chars, size_t bytes);
    // Sends head, the middle part between the markers and the log, when a user record and
    // the web API client exist. False when nothing was sent.
    static bool Send(const std::string& title, const std::string& head, const std::string& middle);

    // Without control characters (line breaks and tabs stay), cut to at most maxChars.
    static std::string Clean(const std::string& text, size_t maxChars);
};

}  // namespace game
