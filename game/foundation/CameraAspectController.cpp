/*
 * Awake works out the viewport once, from the screen size at that moment, and gives it to the
 * camera.
 */
#include "game/foundation/CameraAspectController.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace game {

Rect CameraAspectController::calcAspect(float width, float height)
{
    const float screenW = static_cast<float>(Screen::Width());
    const float screenH = static_cast<float>(Screen::Height());
    // A degenerate screen or target has no aspect to keep.
    if (screenW <= 0 || screenH <= 0 || width <= 0 || height <= 0) return {0, 0, 1, 1};
    // For 9:16 on a 1920 x 1080 screen, r is 1.778 / 0.5625 = 3.16, so the view is 0.316 wide and
    // starts at x = 0.342.
    const float r = (screenW / screenH) / (width / height);
    if (r < 1) return {0, (1 - r) * 0.5f, 1, r};
    return {(1 - 1 / r) * 0.5f, 0, 1 / r, 1};
}

void CameraAspectController::Awake()
{
    if (Camera* camera = GetComponent<Camera>()) camera->SetViewportRect(calcAspect(x_aspect, y_aspect));
}

}  // namespace game
