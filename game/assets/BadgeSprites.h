#pragma once
// The 21 rank badges and the badge glitter, drawn by the program into the interface atlas:
// iron shields with chevrons and bars, then bronze, silver and gold medals with stars (the
// silver ones with a laurel, the gold ones with wings), and a crowned gold medal for the
// highest rank. One set per thread.
#include <vector>

#include "engine/ui/Sprite.h"

namespace game::BadgeSprites {

inline constexpr int kBadgeCount = 21;

// Indexed by rank, lowest first.
const std::vector<engine::SpriteRef>& All();
// A four-pointed white sparkle.
engine::SpriteRef Sparkle();

}  // namespace game::BadgeSprites
