#pragma once
// Real-time tickets: the web API signs who logged in; the room and chat services check it on
// connect, so the login ID a player shows there is the one it logged in with.
// Text form: <loginId>:<gm 0|1>:<expiry unix seconds>:<hex HMAC-SHA256 of the first three>.
#include <cstdint>
#include <optional>
#include <string>

namespace common {

struct Ticket {
    std::string loginId;
    bool gameMaster = false;
    int64_t expiresAt = 0;  // unix seconds
};

std::string SignTicket(const Ticket& ticket, const std::string& secret);

// The ticket if the text is well formed, the signature matches and it has not expired at
// `now` (unix seconds); none otherwise.
std::optional<Ticket> VerifyTicket(const std::string& text, const std::string& secret, int64_t now);

}  // namespace common
