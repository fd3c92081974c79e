#pragma once
// The military rank a player holds by kill count, and at the very top by rating too: the
// table the game's badges and the public ranking page both read.
#include <array>
#include <cstdint>

namespace common {

inline constexpr int kMilitaryRankCount = 21;
// The lowest kill count of each rank; the last two are equal, the rating tells them apart.
inline constexpr std::array<uint32_t, kMilitaryRankCount> kMilitaryRankKills = {
    0, 20, 40, 60, 100, 200, 300, 400, 600, 800, 1000, 1200, 1500, 2000, 3000, 5000, 10000, 20000, 30000, 40000, 40000,
};

inline constexpr std::array<const char*, kMilitaryRankCount> kMilitaryRankNames = {
    "駆け出し兵", "二等兵", "一等兵", "上等兵", "兵長", "伍長", "軍曹", "曹長", "准尉", "少尉", "中尉",
    "大尉",       "准佐",   "少佐",   "中佐",   "大佐", "准将", "少将", "中将", "大将", "元帥大将",
};
// The rating the highest rank needs on top of its kills.
inline constexpr int16_t kMasterRate = 2100;

// The rank's index, 0 .. kMilitaryRankCount - 1.
int MilitaryRank(uint32_t kills, int16_t rate);
// "駆け出し兵" for an index outside the table.
const char* MilitaryRankName(int rank);

}  // namespace common
