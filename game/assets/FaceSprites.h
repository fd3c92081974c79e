#pragma once
// The five cats' face pictures, drawn by the program into the interface atlas (one set per
// thread, like every atlas picture).
#include <cstdint>
#include <vector>

#include "engine/ui/Sprite.h"

namespace game::FaceSprites {

inline constexpr int kCharacterCount = 5;

// Indexed by character type: white, black, red, green and blue cat.
const std::vector<engine::SpriteRef>& All();
// One face as RGBA rows (top first) of size x size pixels; empty for an unknown type.
std::vector<uint8_t> Pixels(int type, int size);

}  // namespace game::FaceSprites
