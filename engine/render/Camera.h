#pragma once
// A camera: where the scene is drawn from and into which part of the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    // Normalised viewport rectangle (x, y, width, height in 0..1 of the screen).
    Rect ViewportRect() const { return _viewport; }
    void SetViewportRect(Rect r) { _viewport = r; }

    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;  // lower draws first

    // The enabled camera on an object named "Main Camera", else the first enabled camera.
    static Camera* Main();

private:
    Rect _viewport{0, 0, 1, 1};
};

}  // namespace engine
