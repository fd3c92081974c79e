#pragma once
// Pictures for the interface. Small pictures and text glyphs share atlas pages, so that a
// whole interface draws from one or two textures in a handful of draw calls.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    const Texture* texture = nullptr;
    std::shared_ptr<const Texture> owned;  // keeps a texture of its own alive
    Rect uv{0, 0, 1, 1};                   // image space
    Vector2 size{0, 0};                    // pixels
    // Nine-slice borders in pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    // A sprite showing a whole texture of its own.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const Texture> texture);
};

using SpriteRef = std::shared_ptr<const Sprite>;

// The current thread's atlas pages (one engine per thread). Every page has a white corner.
// Pictures stay for good; text glyphs (and their composed outlines) have pages of their own,
// thrown away together when there are more than kGlyphPageBudget of them, between frames.
class UiAtlas {
public:
    static constexpr int kPageSize = 1024;
    // A page of glyphs holds about a thousand at 30 pixels, several frames' worth of text.
    static constexpr int kGlyphPageSize = 1024;
    static constexpr int kGlyphPageBudget = 2;
    // Off where nothing is drawn: glyphs are then measured, not rasterised (per thread).
    static void SetRasterize(bool on);
    static bool Rasterize();

    struct Slot {
        const Texture* page;
        int x, y;
    };
    // Room for a w x h picture (with a 1-pixel gap); a new page when the current one is full.
    static Slot Allocate(int w, int h);
    // Packs RGBA pixels (rows top first) into a page.
    static SpriteRef Add(int w, int h, const std::vector<uint8_t>& rgba);
    static void Write(const Slot& slot, int w, int h, const uint8_t* rgba);
    // Room on a glyph page.
    static Slot AllocateGlyph(int w, int h);
    static bool IsGlyphPage(const Texture* page);
    static int GlyphPageCount();
    // Drops every glyph page but a cleared first one when past the budget (or when asked),
    // and counts a new generation: glyphs placed before it are gone. Only between frames,
    // when nothing drawn still points at them.
    static void TrimGlyphPages(bool force = false);
    static uint64_t GlyphGeneration();

    static const Texture* WhitePage();
    // The white corner of every page.
    static Rect WhiteUv();
    // Picture pages.
    static int PageCount();
};

}  // namespace engine
