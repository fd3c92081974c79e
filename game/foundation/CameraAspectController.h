#pragma once
// Letterboxes or pillarboxes its camera to a fixed aspect ratio.
#include "game/GameBase.h"

namespace game {

class CameraAspectController : public Component {
public:
    // Scene settings; set before the component wakes (AddComponentWith).
    float x_aspect = 9;
    float y_aspect = 16;

    // Normalised viewport for a target aspect of width : height on the current screen.
    static Rect calcAspect(float width, float height);

    void Awake() override;
};

}  // namespace game
