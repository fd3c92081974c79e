#include "engine/ui/BakedOutline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine::BakedOutline {

namespace {

constexpr int kMaxSide = 256;

using Key = std::tuple<const Texture*, long, long, long, long, long, long, int>;

long Quantised(float v) { return std::lround(v * 64); }

// The page's alpha at a point in texel space, filtered as the GPU filters it, and nothing
// outside the region (a copy shows only its own quad).
float AlphaAt(const Texture& page, Rect region, float x, float y)
{
    if (x < region.x || x > region.x + region.width || y < region.y || y > region.y + region.height) return 0;
    const int w = page.Width(), h = page.Height();
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int px, int py) {
        px = std::clamp(px, 0, w - 1);
        py = std::clamp(py, 0, h - 1);
        return page.AlphaAt(px, py) / 255.0f;
    };
    const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const float bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

}  // namespace

std::optional<Picture> Compose(const Texture* page, Rect source, Vector2 shift, float alpha)
{
    // Pictures on glyph pages are forgotten with those pages.
    thread_local std::map<Key, std::optional<Picture>> madeOnPictures, madeOnGlyphs;
    thread_local uint64_t glyphGeneration = 0;
    if (glyphGeneration != UiAtlas::GlyphGeneration()) {
        madeOnGlyphs.clear();
        glyphGeneration = UiAtlas::GlyphGeneration();
    }
    const bool onGlyphs = UiAtlas::IsGlyphPage(page);
    auto& made = onGlyphs ? madeOnGlyphs : madeOnPictures;
    shift = {std::fabs(shift.x), std::fabs(shift.y)};
    alpha = Mathf::Clamp01(alpha);
    const Key key{page,
                  Quantised(source.x),
                  Quantised(source.y),
                  Quantised(source.width),
                  Quantised(source.height),
                  Quantised(shift.x),
                  Quantised(shift.y),
                  static_cast<int>(std::lround(alpha * 255))};
    if (auto it = made.find(key); it != made.end()) return it->second;
    std::optional<Picture>& result = made[key];

    // Whole texels round the region and its copies, and one clear texel more on each side
    // so that linear filtering never reads a neighbour.
    const int x0 = static_cast<int>(std::floor(source.x - shift.x)) - 1;
    const int y0 = static_cast<int>(std::floor(source.y - shift.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(source.x + source.width + shift.x)) + 1;
    const int y1 = static_cast<int>(std::ceil(source.y + source.height + shift.y)) + 1;
    const int w = x1 - x0, h = y1 - y0;
    if (!page || w > kMaxSide || h > kMaxSide || source.width <= 0 || source.height <= 0) return result;

    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int j = 1; j + 1 < h; ++j)
        for (int i = 1; i + 1 < w; ++i) {
            const float px = x0 + i + 0.5f, py = y0 + j + 0.5f;
            float clear = 1;
            for (Vector2 s : {Vector2{shift.x, shift.y}, Vector2{shift.x, -shift.y}, Vector2{-shift.x, shift.y},
                              Vector2{-shift.x, -shift.y}})
                clear *= 1 - alpha * AlphaAt(*page, source, px - s.x, py - s.y);
            uint8_t* q = &rgba[(static_cast<size_t>(j) * w + i) * 4];
            q[0] = q[1] = q[2] = 255;
            q[3] = static_cast<uint8_t>(std::lround((1 - clear) * 255));
        }
    const UiAtlas::Slot slot = onGlyphs ? UiAtlas::AllocateGlyph(w, h) : UiAtlas::Allocate(w, h);
    // The quad must keep the graphic's one texture; on another page it cannot be used.
    if (slot.page != page) return result;
    UiAtlas::Write(slot, w, h, rgba.data());
    result = Picture{{static_cast<float>(slot.x), static_cast<float>(slot.y), static_cast<float>(w), static_cast<float>(h)},
                     {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)}};
    return result;
}

}  // namespace engine::BakedOutline
