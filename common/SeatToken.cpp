#include "common/SeatToken.h"

#include <charconv>

#include "common/Hmac.h"

namespace common {

namespace {

std::string Signed(const std::string& account, const std::string& version, const std::string& room,
                   const std::string& head)
{
    // Lengths first, so that no split of the same bytes signs another seat.
    return "seat:" + std::to_string(account.size()) + ':' + account + std::to_string(version.size()) + ':' + version +
           std::to_string(room.size()) + ':' + room + head;
}

template <class T> bool ParseWhole(const std::string& text, T& out)
{
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::string SignSeat(const Seat& seat, const std::string& secret)
{
    const std::string head = std::to_string(seat.number) + ':' + std::to_string(seat.expiresAt);
    return head + ':' + HmacSha256Hex(secret, Signed(seat.account, seat.version, seat.room, head));
}

std::optional<int16_t> VerifySeat(const std::string& token, const std::string& account, const std::string& version,
                                  const std::string& room, const std::string& secret, int64_t now)
{
    if (token.size() > kMaxSeatToken) return std::nullopt;
    const size_t sigAt = token.rfind(':');
    if (sigAt == std::string::npos) return std::nullopt;
    const std::string head = token.substr(0, sigAt);
    if (!SameSecretText(token.substr(sigAt + 1), HmacSha256Hex(secret, Signed(account, version, room, head))))
        return std::nullopt;
    const size_t expAt = head.find(':');
    int16_t number = 0;
    int64_t expiresAt = 0;
    if (expAt == std::string::npos || !ParseWhole(head.substr(0, expAt), number) ||
        !ParseWhole(head.substr(expAt + 1), expiresAt) || number < 0 || expiresAt <= now)
        return std::nullopt;
    return number;
}

}  // namespace common
