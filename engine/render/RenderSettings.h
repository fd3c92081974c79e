#pragma once
// Scene-wide drawing settings of the current thread's engine: ambient light and shadows.
#include "engine/core/Math.h"

namespace engine::RenderSettings {

struct Values {
    Color ambientLight{0.38f, 0.40f, 0.46f, 1};
    bool shadows = true;         // the player's option; lights cast shadows only when set
    float shadowDistance = 40;   // metres from the camera that shadows cover
    int shadowMapSize = 2048;
};

Values& Current();
inline void SetShadows(bool on) { Current().shadows = on; }
inline bool Shadows() { return Current().shadows; }

}  // namespace engine::RenderSettings
