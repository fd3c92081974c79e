#pragma once
// Flat icons of the fourteen items for the battle screen's counters, drawn by the program
// into the interface atlas: the same shapes and colours as the items on the field (a red
// heart, a green cross, cyan arrows, a sword, three shells, a purple hourglass, a blue jet,
// a yellow bolt; the rockets, laser, mine and bomb). One set per thread.
#include "engine/ui/Sprite.h"

namespace game::ItemIcons {

inline constexpr int t_iconCount = 14;
// The icon of an item type (0..13); null outside.
engine::SpriteRef Icon(int itemType);

}  // namespace game::ItemIcons
