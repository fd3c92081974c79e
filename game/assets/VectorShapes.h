#pragma once
// Small flat pictures described as layered shapes (signed distances in picture units: the
// picture spans -1..1, y up) and painted into the interface atlas with a dark rim around
// their silhouette and a light from above. Item icons and rank badges are drawn this way.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace game::VectorShapes {

using engine::Color;
using engine::Vector2;

// Negative inside.
using Shape = std::function<float(Vector2)>;

Shape Circle(Vector2 c, float r);
// A box of half size h around c, turned by deg, with rounded corners of r.
Shape Box(Vector2 c, Vector2 h, float deg = 0, float r = 0);
// A stroke from a to b of radius r.
Shape Capsule(Vector2 a, Vector2 b, float r);
// A convex or concave polygon (even-odd inside test).
Shape Polygon(std::vector<Vector2> v);
Shape Union(std::vector<Shape> parts);
// A star of `points` tips of outer radius r and inner radius ri, one tip straight up.
Shape Star(Vector2 c, float r, float ri, int points = 5);

struct Layer {
    Shape shape;
    Color color;
};

struct PaintStyle {
    int size = 72;           // pixels, square
    float outline = 0.07f;   // rim width in picture units
    float lift = 0.18f;      // how much brighter the top is than the middle
    Color rim{0.1f, 0.08f, 0.1f, 1};
};

// Each layer over the one before, inside the rim.
engine::SpriteRef Paint(const std::vector<Layer>& layers, const PaintStyle& style = {});

}  // namespace game::VectorShapes
