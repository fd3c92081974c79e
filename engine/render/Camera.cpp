/*
 * Finds the main camera and turns world points into viewport and screen positions. A point goes
 * through the view matrix, then the projection, then the viewport rectangle, so results follow the
 * current screen size and transform.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Camera* Camera::Main()
{
    // Asked for many times a frame (plates, numbers, the interface): the "Main Camera" found
    // last is kept while it stays usable, instead of searching every object each time.
    struct Cached {
        Engine* engine = nullptr;
        Ref<Camera> camera;
    };
    // One cache per thread, since engines may run side by side on threads; the engine pointer
    // guards against one thread changing engines.
    thread_local Cached t_cached;
    Engine& engine = Engine::Current();
    // Everything that made the camera the answer is tested again, its name included, because any
    // of it may have changed since the last call.
    if (Camera* c = t_cached.camera.Get(); c && t_cached.engine == &engine && c->IsActiveAndEnabled() &&
                                           !c->IsDestroyPending() && !c->GetGameObject()->IsDestroyPending() &&
                                           c->GetGameObject()->Name() == "Main Camera")
        return c;
    Camera* first = nullptr;
    for (Camera* c : engine.FindObjectsOfType<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->GetGameObject()->Name() == "Main Camera") {
            t_cached = {&engine, c};
            return c;
        }
        if (!first) first = c;
    }
    // A fallback camera is not cached, so a "Main Camera" that appears later is found at the next
    // call.
    return first;
}

Rect Camera::PixelRect() const
{
    Engine& e = GetGameObject()->GetEngine();
    float w = static_cast<float>(e.ScreenWidth()), h = static_cast<float>(e.ScreenHeight());
    return {_viewport.x * w, _viewport.y * h, _viewport.width * w, _viewport.height * h};
}

float Camera::Aspect() const
{
    Rect r = PixelRect();
    // A viewport without height would divide by zero; 1 keeps the projection finite.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    return Matrix4x4::View(GetTransform()->Position(), GetTransform()->Rotation());
}

Matrix4x4 Camera::ProjectionMatrix() const { return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClip, farClip); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = ProjectionMatrix().MultiplyPoint(view);
    // Maps -1..1 to 0..1, so ndc.x = -0.5 becomes 0.25. View space looks along -z, hence the sign
    // change: points behind the camera get a negative z.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    Vector3 v = WorldToViewportPoint(world);
    Rect r = PixelRect();
    // On an 800 pixel wide screen with a viewport covering the right half, v.x = 0.25 gives 400 +
    // 0.25 * 400 = 500.
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

}  // namespace engine
