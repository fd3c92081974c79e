#pragma once
// Scene-wide drawing settings of the current thread's engine: ambient light and shadows.
#include "engine/core/Math.h"

namespace engine::RenderSettings {

struct Values {
    Color ambientLight{0.38f, 0.40f, 0.46f, 1};
    bool shadows = true;         // the player's option; lights cast shadows only when set
    // 30 m at 1024 texels is about 3 cm a texel: as sharp as the follow camera's pixels near
    // the tank, at a quarter of the fill of a 2048 map.
    float shadowDistance = 30;   // metres from the camera that shadows cover
    int shadowMapSize = 1024;
    // Offscreen, one frame may still be drawing while the next is prepared, as in a window on
    // a GPU; set, each frame is finished before the next starts (its whole cost, measured).
    bool finishEachFrame = false;
};

Values& Current();
inline void SetShadows(bool on) { Current().shadows = on; }
inline bool Shadows() { return Current().shadows; }

}  // namespace engine::RenderSettings
