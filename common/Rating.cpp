/*
 * Works out rating changes for a kill in integers, widening before sums and clamping before
 * narrowing, so results saturate rather than wrap.
 */
#include "common/Rating.h"

#include <algorithm>
#include <limits>

namespace common {

int RateStep(int difference)
{
    if (difference > 400 || difference < -400) return 0;
    // 4 % in integers: exact, where a float product can land just under a whole number.
    return std::max(16 + difference * 4 / 100, 0);
}

int16_t SaturateRate(int64_t rate)
{
    return static_cast<int16_t>(std::clamp<int64_t>(rate, 0, std::numeric_limits<int16_t>::max()));
}

KillRating RateKill(int16_t killerRate, int16_t victimRate)
{
    KillRating k;
    k.gain = RateStep(victimRate - killerRate);
    k.killerRate = SaturateRate(int64_t(killerRate) + k.gain);
    // Uses the raised rate: for 1000 killing 1100, gain is 20, then loss is 16 + 80 * 4 / 100 =
    // 19, leaving 1020 and 1081.
    k.loss = RateStep(victimRate - k.killerRate);
    k.victimRate = SaturateRate(int64_t(victimRate) - k.loss);
    return k;
}

uint32_t SaturatedAdd(uint32_t a, uint64_t b)
{
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(a) + b, std::numeric_limits<uint32_t>::max()));
}

}  // namespace common
