/*
 * Scrolls a content rectangle by drag and by the glide after it, and stacks children in a column.
 * A drag moves the content and records a velocity, which LateUpdate carries on with after release;
 * both end in Clamp, which holds the content within its overflow. The layout group repeats its
 * work every LateUpdate, so it compares before it writes.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* ScrollRect::View() const
{
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Content 1000 high in a view of 400 can move by 600. Content that fits gives 0, which pins it to
// the start.
Vector2 ScrollRect::Overflow() const
{
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vector2 cs = c->Size(), vs = v->Size();
    return {std::max(0.0f, cs.x - vs.x), std::max(0.0f, cs.y - vs.y)};
}

// Content is expected anchored at the top left of the viewport, pivot top left: a position
// of (0, 0) shows its top, (-overflow.x, overflow.y) its far end.
void ScrollRect::Clamp()
{
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 over = Overflow();
    Vector2 p = c->AnchoredPosition();
    Vector2 q{std::clamp(p.x, -over.x, 0.0f), std::clamp(p.y, 0.0f, over.y)};
    // An axis that hit its end loses its speed, so the glide does not keep pushing there while the
    // other axis moves on.
    if (q.x != p.x) _velocity.x = 0;
    if (q.y != p.y) _velocity.y = 0;
    if (!(q == p)) c->SetAnchoredPosition(q);
}

// With an overflow of 600 and the content at y 150 the result is 0.75. Content that fits counts as
// being at the top.
float ScrollRect::VerticalNormalizedPosition() const
{
    RectTransform* c = content.Get();
    float over = Overflow().y;
    if (!c || over <= 0) return 1;
    return 1 - Mathf::Clamp01(c->AnchoredPosition().y / over);
}

void ScrollRect::SetVerticalNormalizedPosition(float v)
{
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 p = c->AnchoredPosition();
    c->SetAnchoredPosition({p.x, (1 - Mathf::Clamp01(v)) * Overflow().y});
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData&)
{
    _dragging = true;
    _velocity = {};
    Canvas* canvas = Canvas::Of(GetTransform());
    // Pointer movement is in screen pixels and positions are in canvas units: at a scale of 2, a
    // 30-pixel drag moves the content by 15. The factor is held for the whole drag.
    _scale = canvas ? canvas->ScaleFactor() : 1.0f;
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    RectTransform* c = content.Get();
    if (!c || !_dragging) return;
    Vector2 d = e.delta / (_scale > 0 ? _scale : 1);
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    c->SetAnchoredPosition(c->AnchoredPosition() + d);
    float dt = Time::UnscaledDeltaTime();
    // A frame without elapsed time keeps the earlier velocity instead of dividing by zero.
    if (dt > 0) _velocity = d / dt;
    Clamp();
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::LateUpdate()
{
    RectTransform* c = content.Get();
    if (!c) return;
    if (!_dragging && inertia && (std::fabs(_velocity.x) > 1 || std::fabs(_velocity.y) > 1)) {
        float dt = Time::UnscaledDeltaTime();
        c->SetAnchoredPosition(c->AnchoredPosition() + _velocity * dt);
        // The power makes the slowing independent of the frame rate: at 0.135, one step of half a
        // second keeps about 0.367, and two such steps keep 0.135.
        _velocity = _velocity * std::pow(decelerationRate, dt);
    } else if (!_dragging) {
        _velocity = {};
    }
    Clamp();
}

// With a top padding of 10, spacing 5, bottom padding 10 and heights of 50 and 30, the children go
// to -10 and -65. The cursor ends at 100, loses the trailing spacing and gains the bottom padding,
// for a height of 105.
void VerticalLayoutGroup::Layout()
{
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    float y = paddingTop;
    bool any = false;
    for (Transform* child : GetTransform()->Children()) {
        GameObject* go = child->GetGameObject();
        if (!go->ActiveSelf()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        // The size delta equals the height because both y anchors are held at 1.
        float h = rt->SizeDelta().y;
        if (rt->AnchorMin().x != 0 || rt->AnchorMax().x != 1 || rt->AnchorMin().y != 1 || rt->AnchorMax().y != 1)
            rt->SetAnchors({0, 1}, {1, 1});
        if (!(rt->Pivot() == Vector2{0.5f, 1}))
            rt->SetPivot({0.5f, 1});
        Vector2 size{-(paddingLeft + paddingRight), h};
        // Each setter lays out the child's whole subtree, so unchanged values are not written.
        if (!(rt->SizeDelta() == size)) rt->SetSizeDelta(size);
        // The pivot is in the middle, so uneven padding shifts the centre: 20 left and 10 right
        // move it by 5.
        Vector2 pos{(paddingLeft - paddingRight) * 0.5f, -y};
        if (!(rt->AnchoredPosition() == pos)) rt->SetAnchoredPosition(pos);
        y += h + spacing;
        any = true;
    }
    if (any) y -= spacing;
    y += paddingBottom;
    // The group's height follows its children (fixed anchors in y).
    if (self->AnchorMin().y == self->AnchorMax().y && self->SizeDelta().y != y)
        self->SetSizeDelta({self->SizeDelta().x, y});
}

}  // namespace engine
