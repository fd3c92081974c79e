#pragma once
// The places of a ranking as the game shows them: rows come best first, equal values share
// a place and the next value takes the next place (1, 2, 2, 3); rows past the last place
// shown are left out.
#include <cstdint>
#include <vector>

namespace common {

inline constexpr int kRankingLastPlace = 50;

// The place of each row shown, in order; fewer than values when the cut comes first.
std::vector<int> RankingPlaces(const std::vector<int64_t>& values, int lastPlace = kRankingLastPlace);

}  // namespace common
