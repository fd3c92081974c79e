/*
 * Works out an element's rectangle from its parent's and keeps the transform's local position in
 * step in both directions. Sizes and anchor points are computed on request by walking up the
 * parents, while ApplyLayout writes positions downwards through the children. _lastWritten and
 * _written remember the last position written here: a transform that differs was moved by other
 * code, and its place is read back into _anchoredPosition. Setters that dictate a position clear
 * _written, so that the layout they start does not read the old place back.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

// Recording the present position as already written keeps the first layout from taking it for a
// move, so the stored anchored position decides where the element goes.
void RectTransform::Awake()
{
    Vector3 p = GetTransform()->LocalPosition();
    _lastWritten = {p.x, p.y};
    _written = true;
    ApplyLayout();
}

RectTransform* RectTransform::ParentRect() const
{
    Transform* parent = GetTransform()->Parent();
    return parent ? parent->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

// The anchors' share of the parent plus the size delta: in a parent 800 wide, anchors 0 and 1 with
// a delta of -20 give 780. With equal anchors or no parent rectangle the size is the delta alone.
Vector2 RectTransform::Size() const
{
    if (_driven) return _drivenSize;
    RectTransform* parent = ParentRect();
    Vector2 ps = parent ? parent->Size() : Vector2{};
    return Mul(ps, _anchorMax - _anchorMin) + _sizeDelta;
}

// The pivot is the origin: 200 x 100 with a pivot of (0.5, 0.5) gives x -100 and y -50.
Rect RectTransform::GetRect() const
{
    Vector2 s = Size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

// The point between the anchors that the pivot picks, measured from the parent's pivot. For a
// parent 800 wide with pivot 0.5, anchors 0 and 1 and an own pivot of 0.25, it is -400 + 200 =
// -200.
Vector2 RectTransform::AnchorReference() const
{
    RectTransform* parent = ParentRect();
    if (!parent) return {};
    Rect pr = parent->GetRect();
    Vector2 ps{pr.width, pr.height};
    return Vector2{pr.x, pr.y} + Mul(ps, LerpV(_anchorMin, _anchorMax, _pivot));
}

void RectTransform::SyncFromTransform()
{
    // Someone moved the transform: the rectangle follows.
    Vector3 p = GetTransform()->LocalPosition();
    if (_written && (p.x != _lastWritten.x || p.y != _lastWritten.y))
        _anchoredPosition = Vector2{p.x, p.y} - AnchorReference();
}

void RectTransform::WriteTransform()
{
    Transform* t = GetTransform();
    Vector3 p = t->LocalPosition();
    Vector2 ref = AnchorReference() + _anchoredPosition;
    // The layout is flat, so z is passed through as it was.
    t->SetLocalPosition({ref.x, ref.y, p.z});
    _lastWritten = ref;
    _written = true;
}

// A driven element keeps its transform as it is but still lays out its children. The descent goes
// through direct children that have a RectTransform; below a child without one it stops.
void RectTransform::ApplyLayout()
{
    if (!_driven) {
        SyncFromTransform();
        WriteTransform();
    }
    for (Transform* child : GetTransform()->Children())
        if (auto* rt = child->GetGameObject()->GetComponent<RectTransform>()) rt->ApplyLayout();
}

// Reports a move made directly on the transform before any layout has stored it, without changing
// state.
Vector2 RectTransform::AnchoredPosition() const
{
    Vector3 p = GetTransform()->LocalPosition();
    if (_written && !_driven && (p.x != _lastWritten.x || p.y != _lastWritten.y))
        return Vector2{p.x, p.y} - AnchorReference();
    return _anchoredPosition;
}

// With a size delta of 100, a pivot of 0.5 and a position of 10, the offsets are -40 and 60.
Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(_sizeDelta, _pivot); }
Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + Mul(_sizeDelta, Vector2{1, 1} - _pivot); }

// If the transform was not moved by other code, the anchored position is kept and the element
// shifts with its anchors.
void RectTransform::SetAnchorMin(Vector2 v)
{
    SyncFromTransform();
    _anchorMin = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(Vector2 v)
{
    SyncFromTransform();
    _anchorMax = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    SyncFromTransform();
    _anchorMin = min;
    _anchorMax = max;
    ApplyLayout();
}
void RectTransform::SetPivot(Vector2 v)
{
    SyncFromTransform();
    _pivot = v;
    ApplyLayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v)
{
    _anchoredPosition = v;
    _written = false;  // the value set wins over whatever the transform holds
    ApplyLayout();
}
void RectTransform::SetSizeDelta(Vector2 v)
{
    SyncFromTransform();
    _sizeDelta = v;
    ApplyLayout();
}

// Moves the lower left corner and leaves the upper right one. From a delta of 100, pivot 0.5 and
// position 10, setting -60 gives an offset of -20, a delta of 120 and a position of 0; OffsetMax
// stays 60.
void RectTransform::SetOffsetMin(Vector2 v)
{
    SyncFromTransform();
    Vector2 offset = v - OffsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Mul(offset, Vector2{1, 1} - _pivot);
    _written = false;
    ApplyLayout();
}

// The counterpart for the upper right corner: the position moves by the pivot's share of the
// change, which holds OffsetMin still.
void RectTransform::SetOffsetMax(Vector2 v)
{
    SyncFromTransform();
    Vector2 offset = v - OffsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Mul(offset, _pivot);
    _written = false;
    ApplyLayout();
}

void RectTransform::Stretch()
{
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    _anchoredPosition = {0, 0};
    _written = false;
    ApplyLayout();
}

// Solves Size for the delta: 300 in a parent 800 wide with anchors 0 and 1 gives -500. An axis
// other than 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    SyncFromTransform();
    RectTransform* parent = ParentRect();
    Vector2 ps = parent ? parent->Size() : Vector2{};
    if (axis == 0) _sizeDelta.x = size - ps.x * (_anchorMax.x - _anchorMin.x);
    else _sizeDelta.y = size - ps.y * (_anchorMax.y - _anchorMin.y);
    ApplyLayout();
}

// Only stores the values; the children are placed anew at the next ApplyLayout.
void RectTransform::SetDrivenSize(bool driven, Vector2 size)
{
    _driven = driven;
    _drivenSize = size;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const
{
    Rect r = GetRect();
    const Transform* t = GetTransform();
    out[0] = t->TransformPoint({r.x, r.y, 0});
    out[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const
{
    // The point is given the element's own z and brought into local space, where the rectangle is
    // upright however it is drawn. Points on the edges count as inside.
    Vector3 local = GetTransform()->InverseTransformPoint({screen.x, screen.y, GetTransform()->Position().z});
    Rect r = GetRect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace engine
