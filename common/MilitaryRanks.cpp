#include "common/MilitaryRanks.h"

#include <cstddef>

namespace common {

int MilitaryRank(uint32_t kills, int16_t rate)
{
    constexpr int kTop = kMilitaryRankCount - 1;
    for (int i = kTop; i >= 0; --i) {
        if (kMilitaryRankKills[static_cast<size_t>(i)] > kills) continue;
        if (i < kTop - 1) return i;
        return rate >= kMasterRate ? kTop : kTop - 1;
    }
    return 0;
}

const char* MilitaryRankName(int rank)
{
    return kMilitaryRankNames[static_cast<size_t>(rank >= 0 && rank < kMilitaryRankCount ? rank : 0)];
}

}  // namespace common
