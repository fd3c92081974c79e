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
class UiAtlas {
public:
    static constexpr int kPageSize = 2048;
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

    static const Texture* WhitePage();
    // The white corner of every page.
    static Rect WhiteUv();
    static int PageCount();
};

}  // namespace engine
