#include "game/assets/NumberSprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "common/Log.h"
#include "engine/core/Engine.h"
#include "engine/ui/Font.h"

namespace game::NumberSprites {

using namespace engine;

namespace {

constexpr int kCell = 96;       // square cell of one symbol, pixels
constexpr int kSymbols = 13;
constexpr int kGlyphPixels = 84;
constexpr int kComboPixels = 26;
constexpr float kBold = 2.0f;   // glyphs thickened by this radius
// Ink grows by about 8 pixels on each side, 2 + 6, so in a 96 pixel cell ink over 80 pixels loses
// part of its rim.
constexpr float kRim = 6.0f;    // then ringed by this one

// A grey-level picture, 0..1.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    float At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[static_cast<size_t>(y) * w + x]; }
};

// The largest value within radius r of each pixel, with a soft edge.
Mask Dilate(const Mask& m, float r)
{
    Mask out{m.w, m.h, std::vector<float>(m.v.size(), 0.0f)};
    const int ri = static_cast<int>(std::ceil(r));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int dy = -ri; dy <= ri; ++dy)
                for (int dx = -ri; dx <= ri; ++dx) {
                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // Full weight up to half a pixel inside the radius, none from half a pixel
                    // outside: for r = 2, distance 1 gives 1, 2 gives 0.5 and 2.24 gives 0.26.
                    float fall = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
                    if (fall > 0) best = std::max(best, m.At(x + dx, y + dy) * fall);
                }
            out.v[static_cast<size_t>(y) * m.w + x] = best;
        }
    return out;
}

// The glyphs of `text` side by side, their ink centred in a cell.
Mask RenderCentred(const std::string& font, int pixels, const std::u32string& text)
{
    // An empty cell is also the answer when the font can't be opened or leaves no ink; Paint turns
    // it into transparent pixels.
    Mask cell{kCell, kCell, std::vector<float>(static_cast<size_t>(kCell) * kCell, 0.0f)};
    std::string error;
    auto face = OpenFontFace(font, pixels, error);
    if (!face) {
        common::Log::Error("number sprites: font " + font + ": " + error);
        return cell;
    }
    // Lay the strips out on a wide canvas, then crop to the ink.
    const int cw = pixels * static_cast<int>(text.size() + 1), ch = pixels * 2;
    Mask line{cw, ch, std::vector<float>(static_cast<size_t>(cw) * ch, 0.0f)};
    int pen = 0;
    for (char32_t cp : text) {
        int w = 0, h = 0, x0 = 0, adv = 0;
        std::vector<uint8_t> a;
        if (face->Render(cp, w, h, x0, a))
            for (int y = 0; y < h && y < ch; ++y)
                for (int x = 0; x < w; ++x) {
                    int tx = pen + x0 + x;
                    if (tx >= 0 && tx < cw) line.v[static_cast<size_t>(y) * cw + tx] = a[static_cast<size_t>(y) * w + x] / 255.0f;
                }
        face->Advance(cp, adv);
        pen += adv;
    }
    // The bounds start inverted, so a canvas without ink keeps bottom < top and is caught after
    // the loop.
    int top = ch, bottom = -1, left = cw, right = -1;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if (line.v[static_cast<size_t>(y) * cw + x] > 0.02f) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    if (bottom < top) return cell;
    // Ink in columns 5 to 48 is 44 wide: ox = (96 - 44) / 2 - 5 = 21 moves it to 26 to 69. Each
    // cell is centred by its own ink, so a minus sits at mid height.
    const int ox = (kCell - (right - left + 1)) / 2 - left, oy = (kCell - (bottom - top + 1)) / 2 - top;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx >= 0 && ty >= 0 && tx < kCell && ty < kCell) cell.v[static_cast<size_t>(ty) * kCell + tx] = line.At(x, y);
        }
    return cell;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Paints one cell of the sheet: the rim first, the gradient fill over it.
void Paint(std::vector<uint8_t>& sheet, int sheetW, int cellIndex, const Mask& glyph, const Look& look)
{
    const Mask bold = Dilate(glyph, kBold);
    const Mask rim = Dilate(bold, kRim);
    // The gradient runs over the ink's own height.
    int top = kCell, bottom = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (bold.At(x, y) > 0.5f) top = std::min(top, y), bottom = std::max(bottom, y);
    // A blank cell leaves top at 96 and bottom at 0; the floor of 1 keeps the division below from
    // a zero or negative span.
    const float span = std::max(1, bottom - top);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float t = std::clamp((y - top) / span, 0.0f, 1.0f);
            const float fill = bold.At(x, y);
            const float a = std::max(rim.At(x, y), fill);
            Color c{look.top.r + (look.bottom.r - look.top.r) * t, look.top.g + (look.bottom.g - look.top.g) * t,
                    look.top.b + (look.bottom.b - look.top.b) * t};
            uint8_t* q = &sheet[(static_cast<size_t>(y) * sheetW + cellIndex * kCell + x) * 4];
            // Colour goes from rim to gradient with fill, while alpha follows the outer shape, so
            // pixels with no fill carry the rim colour even where transparent.
            q[0] = Byte(look.rim.r + (c.r - look.rim.r) * fill);
            q[1] = Byte(look.rim.g + (c.g - look.rim.g) * fill);
            q[2] = Byte(look.rim.b + (c.b - look.rim.b) * fill);
            q[3] = Byte(a);
        }
}

std::vector<SpriteRef> MakeSheet(Kind kind)
{
    const Look look = LookOf(kind);
    const int w = kCell * kSymbols;
    std::vector<uint8_t> px(static_cast<size_t>(w) * kCell * 4, 0);
    Engine* engine = Engine::CurrentOrNull();
    const std::string font = engine ? engine->Settings().Get(common::setting::font_file) : std::string();
    const std::u32string symbols = U"0123456789+-";
    for (int i = 0; i < kSymbols; ++i) {
        Mask glyph = i < 12 ? RenderCentred(font, kGlyphPixels, std::u32string(1, symbols[i]))
                            : RenderCentred(font, kComboPixels, U"COMBO");
        Paint(px, w, i, glyph, look);
    }
    auto texture = std::make_shared<Texture>(w, kCell, std::move(px));
    std::vector<SpriteRef> out;
    for (int i = 0; i < kSymbols; ++i) {
        auto s = std::make_shared<Sprite>();
        s->owned = texture;
        s->texture = texture.get();
        s->uv = {static_cast<float>(i) / kSymbols, 0, 1.0f / kSymbols, 1};
        s->size = {static_cast<float>(kCell), static_cast<float>(kCell)};
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

Look LookOf(Kind kind)
{
    switch (kind) {
    case Kind::Red: return {{1, 0.95f, 0.55f}, {1, 0.22f, 0.12f}, {0.25f, 0.02f, 0.02f}};
    case Kind::Blue: return {{0.85f, 1, 1}, {0.2f, 0.55f, 1}, {0.02f, 0.06f, 0.25f}};
    case Kind::Combo: return {{1, 1, 0.7f}, {1, 0.62f, 0.05f}, {0.3f, 0.12f, 0}};
    }
    // A value outside the enum lands here and gets the red look.
    return LookOf(Kind::Red);
}

const std::vector<SpriteRef>& Sheet(Kind kind)
{
    // Map nodes don't move when other looks are added, so returned references hold until the
    // thread ends.
    thread_local std::map<Kind, std::vector<SpriteRef>> cache;
    auto it = cache.find(kind);
    if (it != cache.end()) return it->second;
    return cache[kind] = MakeSheet(kind);
}

}  // namespace game::NumberSprites
