#pragma once
// The five cats' face pictures, drawn by the program into the interface atlas (one set per
// thread, like every atlas picture).
#include <vector>

#include "engine/ui/Sprite.h"

namespace game::FaceSprites {

inline constexpr int kCharacterCount = 5;

// Indexed by character type: white, black, red, green and blue cat.
const std::vector<engine::SpriteRef>& All();

}  // namespace game::FaceSprites
