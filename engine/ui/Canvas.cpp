/*
 * Fits a root canvas to the screen: the scale factor comes from the screen size and the reference
 * resolution, and UpdateLayout writes it into the transform, then lets the RectTransform lay out
 * what is below. Awake registers the canvas and makes sure a RectTransform exists before that
 * first layout, which would otherwise return at once.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Awake()
{
    UiSystem::AddCanvas(this);
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
    UpdateLayout();
}

float Canvas::ScaleFactor() const
{
    if (IsWorldSpace()) return worldPixelsPerUnit;
    Engine& e = GetGameObject()->GetEngine();
    float w = static_cast<float>(e.ScreenWidth()), h = static_cast<float>(e.ScreenHeight());
    // Sizes of zero or less give 1, as Size() divides by this result and the logarithms below need
    // positive ratios.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float sw = w / referenceResolution.x, sh = h / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sw, sh);
    case ScreenMatchMode::Shrink: return std::max(sw, sh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending logarithms keeps doubling and halving symmetric: ratios 2 and 0.5 at 0.5 give 2^0 =
    // 1, where a plain average gives 1.25.
    float lw = std::log2(sw), lh = std::log2(sh);
    return std::pow(2.0f, lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

Vector2 Canvas::Size() const
{
    Engine& e = GetGameObject()->GetEngine();
    float s = ScaleFactor();
    return {e.ScreenWidth() / s, e.ScreenHeight() / s};
}

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::UpdateLayout()
{
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (IsWorldSpace()) {
        // Its transform places it; its size is its own.
        rt->SetDrivenSize(true, rt->SizeDelta());
        rt->ApplyLayout();
        return;
    }
    Engine& e = GetGameObject()->GetEngine();
    float s = ScaleFactor();
    Transform* t = GetTransform();
    // A root canvas covers the screen; a canvas inside another element lays out as an element.
    if (!t->Parent() || !Of(t->Parent())) {
        // A 1920 x 1080 screen with a 1280 x 720 reference gives s = 1.5: the root sits at (960,
        // 540), scaled by 1.5, with a driven size of 1280 x 720.
        t->SetLocalPosition({e.ScreenWidth() * 0.5f, e.ScreenHeight() * 0.5f, 0});
        t->SetLocalRotation(Quaternion::Identity());
        t->SetLocalScale({s, s, 1});
        rt->SetDrivenSize(true, Size());
    }
    rt->ApplyLayout();
}

Canvas* Canvas::Of(Transform* t)
{
    Canvas* found = nullptr;
    // The walk goes on past a match, so the outermost canvas wins over nested ones.
    for (; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine
