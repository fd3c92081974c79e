#pragma once
// The digit and sign pictures of the floating numbers, drawn by the program from the
// interface font onto one sheet per look: thick glyphs with a dark rim and a vertical
// gradient, so that they read over any part of the arena. One set per thread.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace game::NumberSprites {

struct Look {
    engine::Color top;      // fill at the top of a glyph
    engine::Color bottom;   // fill at its foot
    engine::Color rim;
};

enum class Kind { Red = 0, Blue = 1, Combo = 2 };
Look LookOf(Kind kind);

// Thirteen pictures: the digits 0 to 9, plus, minus and the combo mark, in that order.
const std::vector<engine::SpriteRef>& Sheet(Kind kind);

}  // namespace game::NumberSprites
