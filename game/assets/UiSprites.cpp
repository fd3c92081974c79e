/*
 * Draws white shapes from signed distances, with the alpha taken from each shape's shade function,
 * and places them in the interface atlas. Each public function clamps its sizes, looks them up in
 * a cache and, on a miss, runs Paint and hands the pixels to UiAtlas. The cache is per thread, so
 * a sprite is drawn once for each thread and set of sizes.
 */
#include "game/assets/UiSprites.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace game::UiSprites {

using namespace engine;

namespace {

// Anti-aliased coverage of a pixel centre at signed distance d (negative inside).
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// The shade function is a plain pointer, so the lambdas passed in can't capture; a and b carry
// their sizes instead. Pixels are RGBA, row by row.
std::vector<uint8_t> Paint(int w, int h, float (*shade)(float x, float y, int w, int h, int a, int b), int a, int b,
                           bool rimDark)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = shade(x + 0.5f, y + 0.5f, w, h, a, b);
            uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Values above 1 are rim markers, so alpha is capped at 1 here.
            float alpha = v >= 0 ? std::min(v, 1.0f) : 0;
            // Rim pixels carry a negative marker in the fraction above 1.
            float light = rimDark && v > 1 ? 0.55f : 1.0f;
            q[0] = q[1] = q[2] = static_cast<uint8_t>(255 * light);
            q[3] = static_cast<uint8_t>(alpha * 255);
        }
    return px;
}

// Clamps the point to the rectangle inset by r and measures from there, so inside that rectangle
// the result is a constant -r. The clamps need w and h of at least 2r.
float RoundedDistance(float x, float y, int w, int h, int r)
{
    float cx = std::clamp(x, static_cast<float>(r), static_cast<float>(w - r));
    float cy = std::clamp(y, static_cast<float>(r), static_cast<float>(h - r));
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
}

// F is a different lambda type at each call site, so each shape function gets its own map.
template <class K, class F> SpriteRef Cached(K key, F make)
{
    thread_local std::map<K, SpriteRef> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

}  // namespace

SpriteRef RoundedRect(int radius)
{
    radius = std::clamp(radius, 2, 64);
    return Cached(std::make_tuple(0, radius, 0), [radius] {
        // Radius 16 gives 36 pixels. Borders of 17 on each side then leave 2 pixels in the middle
        // to stretch.
        int n = radius * 2 + 4;
        auto px = Paint(n, n, [](float x, float y, int w, int h, int r, int) { return Coverage(RoundedDistance(x, y, w, h, r)); },
                        radius, 0, false);
        // The atlas's sprite is copied so that the borders can be set on it.
        auto s = std::make_shared<Sprite>(*UiAtlas::Add(n, n, px));
        s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = static_cast<float>(radius + 1);
        return SpriteRef(s);
    });
}

SpriteRef RoundedFrame(int radius, int rim)
{
    radius = std::clamp(radius, 2, 64);
    // The distance never falls below -radius, so a wider rim would darken the whole panel.
    rim = std::clamp(rim, 1, radius);
    return Cached(std::make_tuple(1, radius, rim), [radius, rim] {
        int n = radius * 2 + 4;
        auto px = Paint(
            n, n,
            [](float x, float y, int w, int h, int r, int rimW) {
                // With rim 3, d = -2 is marked and d = -5 is not. Points outside also pass d >
                // -rimW, but their coverage of 0 keeps them unmarked.
                float d = RoundedDistance(x, y, w, h, r);
                float cov = Coverage(d);
                // Inside the rim: the marker above 1 darkens it.
                return d > -rimW ? cov + (cov > 0 ? 1.0f : 0.0f) : cov;
            },
            radius, rim, true);
        auto s = std::make_shared<Sprite>(*UiAtlas::Add(n, n, px));
        s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = static_cast<float>(radius + 1);
        return SpriteRef(s);
    });
}

SpriteRef Disc(int diameter)
{
    diameter = std::clamp(diameter, 4, 512);
    return Cached(std::make_tuple(2, diameter, 0), [diameter] {
        auto px = Paint(diameter, diameter,
                        [](float x, float y, int w, int, int, int) {
                            float r = w * 0.5f;
                            // The disc is one pixel smaller in radius than the picture, which
                            // leaves room for the soft edge.
                            return Coverage(std::sqrt((x - r) * (x - r) + (y - r) * (y - r)) - (r - 1));
                        },
                        0, 0, false);
        return UiAtlas::Add(diameter, diameter, px);
    });
}

SpriteRef Ring(int diameter, int thickness)
{
    diameter = std::clamp(diameter, 8, 512);
    // At the upper limit the hole vanishes and the ring becomes a disc.
    thickness = std::clamp(thickness, 1, diameter / 2);
    return Cached(std::make_tuple(3, diameter, thickness), [diameter, thickness] {
        auto px = Paint(diameter, diameter,
                        [](float x, float y, int w, int, int t, int) {
                            float r = w * 0.5f;
                            float d = std::sqrt((x - r) * (x - r) + (y - r) * (y - r));
                            // Both distances must be negative, hence the maximum below. For
                            // diameter 256 and thickness 12 the band runs from 115 to 127 pixels
                            // from the centre.
                            float outer = d - (r - 1), inner = (r - 1 - t) - d;
                            return Coverage(std::max(outer, inner));
                        },
                        thickness, 0, false);
        return UiAtlas::Add(diameter, diameter, px);
    });
}

}  // namespace game::UiSprites
