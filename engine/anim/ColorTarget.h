#pragma once
// Anything with a colour that animation clips can drive: UI graphics, sprites, materials,
// a group alpha. A component implements it alongside Component; a clip's colour track
// finds the first such component on the object it addresses.
#include "engine/core/Math.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

}  // namespace engine
