#pragma once
// A camera: where the scene is drawn from and into which part of the screen. It looks
// along its object's forward direction.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    // Normalised viewport rectangle (x, y, width, height in 0..1 of the screen, from the bottom left).
    Rect ViewportRect() const { return _viewport; }
    void SetViewportRect(Rect r) { _viewport = r; }
    // The viewport in pixels of the current screen.
    Rect PixelRect() const;
    float Aspect() const;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn
    float depth = 0;                     // lower draws first

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // Screen pixels (bottom-left origin) and z = distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // The enabled camera on an object named "Main Camera", else the first enabled camera.
    static Camera* Main();

private:
    Rect _viewport{0, 0, 1, 1};
};

}  // namespace engine
