/*
 * Builds shapes as closures that return a signed distance, and rasterises layers of them into an
 * atlas sprite. The closures hold their parameters by value, so a shape can outlive whatever it
 * was made from. Union and Star are composed from the other shapes, and Paint uses Union again to
 * get the silhouette for the rim.
 */
#include "game/assets/VectorShapes.h"

#include <algorithm>
#include <cmath>

namespace game::VectorShapes {

namespace Mathf = engine::Mathf;

namespace {
float Len(Vector2 v) { return v.Magnitude(); }
}  // namespace

Shape Circle(Vector2 c, float r)
{
    return [=](Vector2 p) { return Len(p - c) - r; };
}

Shape Box(Vector2 c, Vector2 h, float deg, float r)
{
    const float a = deg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    return [=](Vector2 p) {
        Vector2 d = p - c;
        // Turns the point into the box's own axes and folds it into one quadrant. The half size
        // shrinks by r here and the distance by r below, so rounding doesn't enlarge the box: h.x
        // = 0.5, r = 0.1 and a point 0.7 along x give 0.3 - 0.1 = 0.2.
        Vector2 q{std::fabs(d.x * cs + d.y * sn) - (h.x - r), std::fabs(-d.x * sn + d.y * cs) - (h.y - r)};
        Vector2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

Shape Capsule(Vector2 a, Vector2 b, float r)
{
    return [=](Vector2 p) {
        Vector2 pa = p - a, ba = b - a;
        // The nearest point on the segment, as a fraction from a to b. The two ends must differ,
        // since the squared length is the divisor.
        float t = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
        return Len(pa - ba * t) - r;
    };
}

Shape Polygon(std::vector<Vector2> v)
{
    return [v](Vector2 p) {
        float d = 1e9f, s = 1;
        // j trails i and starts at the last vertex, so the closing edge is included. With no
        // vertices the loop is skipped and every point counts as outside.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            Vector2 e = v[j] - v[i], w = p - v[i];
            float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
            d = std::min(d, Len(w - e * t));
            // The mix of >= and < counts a vertex shared by two edges once, so a ray through it
            // doesn't flip the sign twice.
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * d;
    };
}

Shape Union(std::vector<Shape> parts)
{
    return [parts](Vector2 p) {
        float d = 1e9f;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}

Shape Star(Vector2 c, float r, float ri, int points)
{
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at 90 degrees and steps by half a tip: with 5 points the first inner corner is at
        // 126 degrees.
        const float a = Mathf::PI * (0.5f + static_cast<float>(i) / points);
        const float k = i % 2 == 0 ? r : ri;
        v.push_back({c.x + std::cos(a) * k, c.y + std::sin(a) * k});
    }
    return Polygon(std::move(v));
}

engine::SpriteRef Paint(const std::vector<Layer>& layers, const PaintStyle& style)
{
    std::vector<Shape> all;
    for (const Layer& l : layers) all.push_back(l.shape);
    const Shape silhouette = Union(all);
    const int n = style.size;
    const float px = 2.0f / static_cast<float>(n);  // picture units per pixel
    // Turns a distance into pixels and then coverage: 0.5 on the edge, 1 from half a pixel inside.
    auto cover = [px](float d) { return Mathf::Clamp01(0.5f - d / px); };
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Row 0 is the top of the picture, so y is flipped.
            Vector2 p{(x + 0.5f) * px - 1, 1 - (y + 0.5f) * px};
            // A dark rim around the whole shape, then each part over it.
            float a = cover(silhouette(p) - style.outline);
            Color c{style.rim.r, style.rim.g, style.rim.b, a * style.rim.a};
            for (const Layer& l : layers) {
                float k = cover(l.shape(p));
                if (k <= 0) continue;
                // By default from about 0.82 at the bottom to 1.18 at the top, which can push a
                // bright colour above 1; the clamps below catch that.
                float lift = 1 + style.lift * p.y;
                Color f{l.color.r * lift, l.color.g * lift, l.color.b * lift, 1};
                // Colour blends by coverage, while alpha takes the larger value so that a layer's
                // soft edge doesn't thin the rim beneath it. The layer colour's own alpha plays no
                // part.
                c = {c.r + (f.r - c.r) * k, c.g + (f.g - c.g) * k, c.b + (f.b - c.b) * k, std::max(c.a, k)};
            }
            uint8_t* q = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            q[0] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.r) * 255));
            q[1] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.g) * 255));
            q[2] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.b) * 255));
            q[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.a) * 255));
        }
    return engine::UiAtlas::Add(n, n, rgba);
}

}  // namespace game::VectorShapes
