#pragma once
// A flat picture at its object's position that always faces the camera (effects, markers).
#include <memory>

#include "engine/anim/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class BillboardRenderer : public Component, public ColorTarget {
public:
    std::shared_ptr<const Texture> texture;  // null: white
    Rect uvRect{0, 0, 1, 1};
    Vector2 size{1, 1};  // world units, times the object's scale
    float rotation = 0;  // degrees around the view axis
    Color color = Color::White();
    bool additive = false;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};

}  // namespace engine
