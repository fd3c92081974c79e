#include "engine/ui/Font.h"

#include <map>
#include <set>
#include <tuple>

#include "common/Log.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// Glyphs measured for a headless engine have no pictures: an engine of the same thread that
// draws gets fonts of its own.
struct Fonts {
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Font>> open;
    uint64_t generation = 0;  // of the glyph pages the fonts' glyphs lie on
};

Fonts& Cache()
{
    thread_local Fonts fonts;
    // Glyphs on pages that were thrown away go with their fonts.
    if (fonts.generation != UiAtlas::GlyphGeneration()) {
        fonts.open.clear();
        fonts.generation = UiAtlas::GlyphGeneration();
    }
    return fonts;
}

}  // namespace

size_t Font::OpenCount() { return Cache().open.size(); }

void Font::BeginFrame() { UiAtlas::TrimGlyphPages(Cache().open.size() > kMaxOpenFonts); }

Font* Font::Get(const std::string& path, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto& cache = Cache().open;
    thread_local std::set<std::string> failed;
    auto key = std::make_tuple(path, pixelSize, UiAtlas::Rasterize());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    if (failed.count(path)) return nullptr;
    std::string error;
    auto face = OpenFontFace(path, pixelSize, error);
    if (!face) {
        failed.insert(path);
        common::Log::Error("font " + path + ": " + error);
        return nullptr;
    }
    Font* f = new Font(std::move(face), pixelSize);
    cache[key].reset(f);
    return f;
}

const Glyph& Font::GetGlyph(char32_t cp)
{
    auto it = _glyphs.find(cp);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    // A missing glyph shows as the font's replacement box, else as a blank.
    char32_t drawn = _face->HasGlyph(cp) ? cp : (_face->HasGlyph(0xFFFD) ? 0xFFFD : U'?');
    int advance = 0;
    if (_face->Advance(drawn, advance)) g.advance = static_cast<float>(advance);
    int w = 0, h = 0, x0 = 0;
    std::vector<uint8_t> alpha;
    if (UiAtlas::Rasterize() && cp != U' ' && cp != U'\u3000' && _face->Render(drawn, w, h, x0, alpha) && w > 0 && h > 0) {
        // Crop empty rows and columns; the atlas holds only the ink.
        int top = h, bottom = -1, left = w, right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha[static_cast<size_t>(y) * w + x]) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (bottom >= top && right >= left) {
            int cw = right - left + 1, ch = bottom - top + 1;
            // A pixel of clear border keeps linear filtering from bleeding in neighbours.
            int pw = cw + 2, ph = ch + 2;
            std::vector<uint8_t> rgba(static_cast<size_t>(pw) * ph * 4, 0);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    uint8_t* q = &rgba[(static_cast<size_t>(y + 1) * pw + x + 1) * 4];
                    q[0] = q[1] = q[2] = 255;
                    q[3] = alpha[static_cast<size_t>(y + top) * w + x + left];
                }
            UiAtlas::Slot slot = UiAtlas::AllocateGlyph(pw, ph);
            UiAtlas::Write(slot, pw, ph, rgba.data());
            const float ps = static_cast<float>(slot.page->Width());
            g.page = slot.page;
            g.uv = {slot.x / ps, slot.y / ps, pw / ps, ph / ps};
            g.x = static_cast<float>(x0 + left - 1);
            g.y = static_cast<float>(top - 1);
            g.w = static_cast<float>(pw);
            g.h = static_cast<float>(ph);
        }
    }
    return _glyphs[cp] = g;
}

}  // namespace engine
