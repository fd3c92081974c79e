#pragma once
// The rating rule of a kill, shared by every device's bookkeeping and the web API, which
// stores what the room service saw: the killer gains first, then the victim loses against
// the killer's raised rate.
#include <cstdint>

namespace common {

// 16 + 4 % of the rate difference (other minus own), never below 0, and nothing when the
// two are more than 400 apart.
int RateStep(int difference);
// A rate as it is kept: 0 to 32767.
int16_t SaturateRate(int64_t rate);

inline constexpr uint32_t kKillPoints = 10;   // and the rating gain on top
inline constexpr uint32_t kDeathPoints = 5;   // for a death with a killer

struct KillRating {
    int gain = 0, loss = 0;
    int16_t killerRate = 0, victimRate = 0;  // after the kill
};
KillRating RateKill(int16_t killerRate, int16_t victimRate);

// a + b, held at the largest count instead of wrapping.
uint32_t SaturatedAdd(uint32_t a, uint64_t b);

}  // namespace common
