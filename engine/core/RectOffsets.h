#pragma once
// The offsets of a UI rectangle from its anchor area. The UI toolkit's rectangle transform
// implements this, so that layout helpers outside the toolkit can stretch an element.
#include "engine/core/Math.h"

namespace engine {

class RectOffsets {
public:
    virtual ~RectOffsets() = default;
    virtual void SetOffsetMin(Vector2 offset) = 0;
    virtual void SetOffsetMax(Vector2 offset) = 0;
};

}  // namespace engine
