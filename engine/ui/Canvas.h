#pragma once
// The root of an interface. A screen-space canvas covers the screen, measured in canvas
// units scaled from a reference resolution, so that a layout made for 1280 x 720 fits any
// screen (by default whole: the canvas grows in the screen's longer direction, never
// shrinks below the reference); world positions below it are screen pixels (bottom-left
// origin). A world-space
// canvas is a flat panel placed in the scene by its own transform (name plates over tanks):
// its rectangle is its own size in canvas units, drawn through the main camera, under every
// screen-space canvas and far ones first; it takes no pointer input.
// Screen canvases draw in sorting order (then in creation order); within one, in hierarchy order.
#include "engine/anim/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    bool IsWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
    // World space: text is rasterised at this many pixels per canvas unit.
    float worldPixelsPerUnit = 1;

    Vector2 referenceResolution{1280, 720};
    // Expand: the reference fits whole, the canvas is at least as large in both directions.
    // Shrink: the canvas is at most as large. MatchWidthOrHeight: see below.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    // 0: scale by width, 1: by height, between: a logarithmic blend.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float ScaleFactor() const;
    // Canvas units of the whole screen.
    Vector2 Size() const;
    RectTransform* GetRectTransform() const;

    // Places the root on the screen and lays out every element below it.
    void UpdateLayout();

    void Awake() override;

    // The root canvas above a transform (none for objects outside a canvas).
    static Canvas* Of(Transform* t);
};

// Fades and switches a whole subtree: alpha multiplies every graphic below; without
// blocksRaycasts nothing below is hit; without interactable no selectable below reacts.
class CanvasGroup : public Component, public ColorTarget {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    Color GetColor() const override { return {1, 1, 1, alpha}; }
    void SetColor(Color c) override { alpha = c.a; }
};

// Clips everything below to this element's rectangle (scroll lists).
class RectMask2D : public Component {};

}  // namespace engine
