#pragma once
// The picture that goes with the login screen's share post: the five cats on a grassy hill
// under a blue sky, drawn by the program.
#include <cstdint>
#include <vector>

namespace game::ShareCard {

inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 512;

// RGBA rows, top first, kWidth x kHeight.
std::vector<uint8_t> Paint();

}  // namespace game::ShareCard
