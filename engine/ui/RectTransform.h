#pragma once
// The rectangle of an interface element inside its parent's rectangle: anchors (fractions
// of the parent), a pivot (fraction of its own size), a position of the pivot relative to
// the anchors and a size relative to the anchor area. Units are canvas units.
//
// It keeps its object's transform in step: the transform's local position is the pivot's
// place relative to the parent's pivot. Code that moves the transform directly (a stick
// knob) moves the rectangle too; the next layout takes the position over.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectOffsets.h"

namespace engine {

class RectTransform : public Component, public RectOffsets {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const;
    Vector2 SizeDelta() const { return _sizeDelta; }
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetOffsetMin(Vector2 v) override;
    void SetOffsetMax(Vector2 v) override;
    // Fills the parent (anchors 0..1, offsets 0).
    void Stretch();
    // Size along x or y, keeping the anchors: the same as setting the size delta for fixed anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle relative to the pivot, in the element's own units.
    Rect GetRect() const;
    Vector2 Size() const;
    // The four corners in world space (screen pixels for a screen-space canvas): bottom
    // left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    // A screen point (pixels) inside the rectangle, as drawn (scale and rotation included).
    bool ContainsScreenPoint(Vector2 screen) const;

    // Writes this element's and its children's transforms from the layout.
    void ApplyLayout();

    void Awake() override;

    // Set by the canvas on its own root: the size the rectangle has regardless of anchors.
    void SetDrivenSize(bool driven, Vector2 size);

private:
    RectTransform* ParentRect() const;
    Vector2 AnchorReference() const;  // in the parent's local units, relative to its pivot
    void SyncFromTransform();
    void WriteTransform();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    Vector2 _lastWritten{0, 0};
    bool _written = false;
    bool _driven = false;
    Vector2 _drivenSize{0, 0};
};

}  // namespace engine
