#pragma once
// A scroll list: a viewport (clipped) showing part of a content rectangle that is dragged
// up and down (or sideways), kept inside the viewport, and glides on after a flick.
// VerticalLayoutGroup stacks its children top down and sizes itself to them.
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this element
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second

    // 1: top (or left), 0: bottom (or right).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    Vector2 Velocity() const { return _velocity; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // How far the content may move: 0 .. the overflow, per axis.
    Vector2 Overflow() const;
    void Clamp();
    bool _dragging = false;
    Vector2 _velocity;
    Vector2 _lastDelta;
    float _scale = 1;
};

class VerticalLayoutGroup : public Component {
public:
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    // Children span the width; their heights are their own.
    void LateUpdate() override { Layout(); }
    void Layout();
};

}  // namespace engine
