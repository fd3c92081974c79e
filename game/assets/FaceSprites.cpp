/*
 * Paints cat faces pixel by pixel from signed distances. Paint asks Shade for the colour at a
 * pixel's centre; Shade measures the distance to one feature after another and lets Blend lay it
 * over what is already there, back to front. Shapes are given in units of the picture's side, so
 * the same face can be drawn at any size. All keeps atlas sprites per thread, while Pixels paints
 * a fresh buffer at each call.
 */
#include "game/assets/FaceSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace game::FaceSprites {

using engine::Color;

namespace {

constexpr int kSize = 128;

struct P {
    float x, y;
};

float Length(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Signed distances in picture units (0..1, y down); negative inside.
float Ellipse(P p, P c, P r)
{
    P q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    float k = Length(q);
    // Exact for a circle, otherwise an estimate that is too short along the longer axis: 0.01
    // above an eye of radii 0.055 and 0.075 it gives about 0.007. The sign and the zero line are
    // right, and the edges need no more. Radii must not be 0.
    return (k - 1) * std::min(r.x, r.y);
}

float Segment(P p, P a, P b)
{
    P pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    // The clamp keeps the nearest point between the ends, which rounds the caps of a stroke. a and
    // b must differ, or this divides by zero.
    float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    return Length({pa.x - ba.x * h, pa.y - ba.y * h});
}

float Triangle(P p, P a, P b, P c)
{
    float d = std::min({Segment(p, a, b), Segment(p, b, c), Segment(p, c, a)});
    auto side = [&](P u, P v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    // Equal signs on all three sides mean inside; testing both signs lets the corners come in
    // either winding, as the mirrored ears need.
    bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

struct Palette {
    Color fur, rim, innerEar, eye, nose;
};

// The row is the character type, so the order must match the one in the header.
const Palette kPalettes[kCharacterCount] = {
    {{0.98f, 0.97f, 0.94f, 1}, {0.45f, 0.40f, 0.38f, 1}, {1.00f, 0.70f, 0.75f, 1}, {0.20f, 0.16f, 0.14f, 1}, {0.95f, 0.50f, 0.58f, 1}},
    {{0.24f, 0.23f, 0.27f, 1}, {0.08f, 0.08f, 0.10f, 1}, {0.80f, 0.50f, 0.58f, 1}, {0.98f, 0.85f, 0.25f, 1}, {0.90f, 0.50f, 0.58f, 1}},
    {{0.95f, 0.52f, 0.36f, 1}, {0.55f, 0.22f, 0.12f, 1}, {1.00f, 0.76f, 0.70f, 1}, {0.22f, 0.12f, 0.08f, 1}, {0.85f, 0.35f, 0.40f, 1}},
    {{0.55f, 0.80f, 0.45f, 1}, {0.22f, 0.42f, 0.18f, 1}, {0.95f, 0.80f, 0.70f, 1}, {0.14f, 0.22f, 0.12f, 1}, {0.90f, 0.48f, 0.52f, 1}},
    {{0.50f, 0.70f, 0.95f, 1}, {0.18f, 0.30f, 0.55f, 1}, {0.95f, 0.78f, 0.85f, 1}, {0.10f, 0.14f, 0.30f, 1}, {0.92f, 0.50f, 0.60f, 1}},
};

// Paints source over the pixel with the coverage of a shape at distance d.
void Blend(Color& dst, Color src, float d, int size)
{
    // The edge fades over one pixel whatever the size: at 128, coverage is 1 at d = -1/256, 0.5 at
    // d = 0 and 0 at d = 1/256.
    float a = std::clamp(0.5f - d * static_cast<float>(size), 0.0f, 1.0f) * src.a;
    if (a <= 0) return;
    float outA = a + dst.a * (1 - a);
    // Colours are not premultiplied, so the weighted sum is divided by the new alpha; otherwise
    // edges over the empty background would darken.
    auto mix = [&](float s, float t) { return outA > 0 ? (s * a + t * dst.a * (1 - a)) / outA : 0; };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

Color Shade(P p, const Palette& c, int size)
{
    auto Over = [size](Color& dst, Color src, float d) { Blend(dst, src, d, size); };
    Color out{0, 0, 0, 0};
    const float rim = 0.028f;
    // Subtracting grow swells the triangles evenly, so the rim is the same pair of ears drawn
    // larger behind the fur.
    auto ears = [&](float grow) {
        float l = Triangle(p, {0.12f, 0.50f}, {0.20f, 0.08f}, {0.48f, 0.30f}) - grow;
        float r = Triangle(p, {0.88f, 0.50f}, {0.80f, 0.08f}, {0.52f, 0.30f}) - grow;
        return std::min(l, r);
    };
    auto head = [&](float grow) { return Ellipse(p, {0.5f, 0.58f}, {0.40f + grow, 0.34f + grow}); };
    // Rim, then fur, inner ears, cheeks, eyes with their light, nose, mouth and whiskers.
    Over(out, c.rim, std::min(ears(rim), head(rim)));
    // The minimum of two distances is their union, so ears and head merge without a rim between
    // them.
    Over(out, c.fur, std::min(ears(0), head(0)));
    Over(out, c.innerEar, std::min(Triangle(p, {0.19f, 0.40f}, {0.23f, 0.17f}, {0.38f, 0.31f}),
                                   Triangle(p, {0.81f, 0.40f}, {0.77f, 0.17f}, {0.62f, 0.31f})));
    Color blush = c.innerEar;
    blush.a = 0.55f;
    Over(out, blush, std::min(Ellipse(p, {0.25f, 0.69f}, {0.07f, 0.045f}), Ellipse(p, {0.75f, 0.69f}, {0.07f, 0.045f})));
    Over(out, c.eye, std::min(Ellipse(p, {0.35f, 0.56f}, {0.055f, 0.075f}), Ellipse(p, {0.65f, 0.56f}, {0.055f, 0.075f})));
    Color light = Color::White();
    // Both glints are shifted the same way, 0.015 right and 0.03 up from the eye centres, not
    // mirrored, so the light seems to come from one side.
    Over(out, light, std::min(Ellipse(p, {0.365f, 0.53f}, {0.02f, 0.02f}), Ellipse(p, {0.665f, 0.53f}, {0.02f, 0.02f})));
    Over(out, c.nose, Ellipse(p, {0.5f, 0.655f}, {0.035f, 0.024f}));
    const float line = 0.011f;
    auto arc = [&](P centre) {
        float d = std::abs(Length({p.x - centre.x, p.y - centre.y}) - 0.04f) - line;
        // 1 is far outside any shape at this scale and gives no coverage.
        return p.y < centre.y ? 1.0f : d;  // the lower half: the "ω" of the mouth
    };
    Over(out, c.rim, std::min(arc({0.46f, 0.67f}), arc({0.54f, 0.67f})));
    float whiskers = 1;
    // The whiskers start at 0.22 from the middle and end at 0.44, past the head's half width of
    // 0.40, so their tips lie on the transparent background.
    for (float side : {-1.0f, 1.0f}) {
        float x0 = 0.5f + side * 0.22f, x1 = 0.5f + side * 0.44f;
        whiskers = std::min({whiskers, Segment(p, {x0, 0.64f}, {x1, 0.60f}) - line * 0.6f,
                             Segment(p, {x0, 0.68f}, {x1, 0.70f}) - line * 0.6f});
    }
    Over(out, c.rim, whiskers);
    return out;
}

std::vector<uint8_t> Paint(const Palette& palette, int size)
{
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const float n = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = Shade({(x + 0.5f) / n, (y + 0.5f) / n}, palette, size);
            uint8_t* q = &px[(static_cast<size_t>(y) * size + x) * 4];
            q[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            q[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            q[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            q[3] = static_cast<uint8_t>(std::lround(c.a * 255));
        }
    return px;
}

}  // namespace

// Draws the faces on a thread's first call; the reference stays good for as long as that thread
// lives.
const std::vector<engine::SpriteRef>& All()
{
    thread_local std::vector<engine::SpriteRef> faces;
    if (faces.empty())
        for (const Palette& p : kPalettes) faces.push_back(engine::UiAtlas::Add(kSize, kSize, Paint(p, kSize)));
    return faces;
}

std::vector<uint8_t> Pixels(int type, int size)
{
    if (type < 0 || type >= kCharacterCount || size <= 0) return {};
    return Paint(kPalettes[type], size);
}

}  // namespace game::FaceSprites
