#pragma once
// A seat in a room on another room node: the lobby node that placed the player signs it,
// the room's node checks it when the player arrives. Signed like tickets (HMAC-SHA256 under
// the ticket secret), over its own prefix so that neither passes for the other.
// Text form: <player number>:<expiry unix seconds>:<hex HMAC of account, version, room, both>.
// The account, version and room are not in the text: the arriving connection supplies them.
#include <cstdint>
#include <optional>
#include <string>

namespace common {

struct Seat {
    std::string account, version, room;
    int16_t number = 0;  // 0: the room's node numbers the player on arrival
    int64_t expiresAt = 0;  // unix seconds
};

inline constexpr int64_t kSeatSeconds = 15;
inline constexpr size_t kMaxSeatToken = 128;

std::string SignSeat(const Seat& seat, const std::string& secret);

// The seat's number when the token was signed for this account, version and room and has
// not expired at `now`; none otherwise.
std::optional<int16_t> VerifySeat(const std::string& token, const std::string& account, const std::string& version,
                                  const std::string& room, const std::string& secret, int64_t now);

}  // namespace common
