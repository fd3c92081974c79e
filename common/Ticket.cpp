/*
 * Signs a login as a line of text and checks such a line later with the same secret. The signature
 * is tested before any field is parsed, and the fields are then read from the right.
 */
#include "common/Ticket.h"

#include <charconv>

#include "common/Hmac.h"

namespace common {

namespace {

// The same limit as the ticket field of the room's Hello.
constexpr size_t kMaxTicket = 512;

// SignTicket does not apply this, so a ticket for an ID outside these rules is signed but never
// verifies.
bool ValidLoginId(const std::string& id)
{
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == ':') return false;
    return true;
}

}  // namespace

std::string SignTicket(const Ticket& ticket, const std::string& secret)
{
    std::string body = ticket.loginId + ":" + (ticket.gameMaster ? "1" : "0") + ":" + std::to_string(ticket.expiresAt);
    return body + ":" + HmacSha256Hex(secret, body);
}

std::optional<Ticket> VerifyTicket(const std::string& text, const std::string& secret, int64_t now)
{
    if (text.size() > kMaxTicket) return std::nullopt;
    size_t sigAt = text.rfind(':');
    if (sigAt == std::string::npos) return std::nullopt;
    std::string body = text.substr(0, sigAt);
    std::string sig = text.substr(sigAt + 1);
    std::string expected = HmacSha256Hex(secret, body);
    if (!SameSecretText(sig, expected)) return std::nullopt;
    size_t expAt = body.rfind(':');
    // In "bob:1:1700000000" expAt is 5, the flag is at 4 and the colon before it at 3.
    if (expAt == std::string::npos || expAt < 2 || body[expAt - 2] != ':') return std::nullopt;
    Ticket t;
    t.loginId = body.substr(0, expAt - 2);
    char gm = body[expAt - 1];
    if (gm != '0' && gm != '1') return std::nullopt;
    t.gameMaster = gm == '1';
    const char* first = body.data() + expAt + 1;
    const char* last = body.data() + body.size();
    auto [ptr, ec] = std::from_chars(first, last, t.expiresAt);
    // A ticket that expires exactly at `now` is already void.
    if (ec != std::errc() || ptr != last || !ValidLoginId(t.loginId) || t.expiresAt <= now) return std::nullopt;
    return t;
}

}  // namespace common
