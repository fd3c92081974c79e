/*
 * Packs small pictures into large shared textures by shelves: left to right along a row, then a
 * new row below the tallest picture, then a new page. Add reserves a slot, copies the pixels and
 * returns a sprite with the matching texture coordinates. Pages belong to the calling thread and
 * stay until it ends; packed sprites hold a plain pointer to their page and must not be used after
 * that.
 */
#include "engine/ui/Sprite.h"

#include <stdexcept>

namespace engine {

namespace {

constexpr int kWhite = 4;

// The shelf fields give the next free column, the row where the shelf starts and the height of its
// tallest picture so far.
struct Page {
    std::unique_ptr<Texture> texture;
    int shelfX = 0, shelfY = 0, shelfH = 0;
};

struct Atlas {
    std::vector<Page> pages;
    // The page starts transparent except for the white block, and the first shelf begins one pixel
    // to its right with the block's height, so nothing overlaps it. The returned reference holds
    // only until the next page is added, since the vector may move its elements; the textures keep
    // their addresses.
    Page& NewPage()
    {
        std::vector<uint8_t> px(static_cast<size_t>(UiAtlas::kPageSize) * UiAtlas::kPageSize * 4, 0);
        for (int y = 0; y < kWhite; ++y)
            for (int x = 0; x < kWhite; ++x)
                for (int c = 0; c < 4; ++c) px[(static_cast<size_t>(y) * UiAtlas::kPageSize + x) * 4 + c] = 255;
        Page p;
        p.texture = std::make_unique<Texture>(UiAtlas::kPageSize, UiAtlas::kPageSize, std::move(px));
        p.shelfX = kWhite + 1;
        p.shelfY = 0;
        p.shelfH = kWhite;
        pages.push_back(std::move(p));
        return pages.back();
    }
};

Atlas& Current()
{
    thread_local Atlas atlas;
    // Guarantees at least one page, which the calls to front() and back() rely on.
    if (atlas.pages.empty()) atlas.NewPage();
    return atlas;
}

}  // namespace

// The texture must not be null, as its size is read here. The sprite shares ownership of it,
// unlike one packed into a page.
std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<const Texture> texture)
{
    auto s = std::make_shared<Sprite>();
    s->texture = texture.get();
    s->owned = std::move(texture);
    s->size = {static_cast<float>(s->texture->Width()), static_cast<float>(s->texture->Height())};
    return s;
}

// On a fresh page a 100 x 20 picture gets (5, 0), and the next free column is 106. A picture 2000
// wide no longer fits beside it and goes to (0, 21), below the 20 rows and the gap.
UiAtlas::Slot UiAtlas::Allocate(int w, int h)
{
    if (w <= 0 || h <= 0 || w > kPageSize - 2 || h > kPageSize - 2) throw std::invalid_argument("picture too large for the atlas");
    Atlas& a = Current();
    Page* p = &a.pages.back();
    if (p->shelfX + w + 1 > kPageSize) {
        p->shelfY += p->shelfH + 1;
        p->shelfX = 0;
        p->shelfH = 0;
    }
    if (p->shelfY + h + 1 > kPageSize) p = &a.NewPage();
    if (p->shelfX + w + 1 > kPageSize) {
        p->shelfY += p->shelfH + 1;
        p->shelfX = 0;
        p->shelfH = 0;
    }
    Slot s{p->texture.get(), p->shelfX, p->shelfY};
    p->shelfX += w + 1;
    p->shelfH = std::max(p->shelfH, h);
    return s;
}

// The caller passes the size it allocated and w * h * 4 bytes; nothing here checks either.
void UiAtlas::Write(const Slot& slot, int w, int h, const uint8_t* rgba)
{
    const_cast<Texture*>(slot.page)->WriteBlock(slot.x, slot.y, w, h, rgba);
}

SpriteRef UiAtlas::Add(int w, int h, const std::vector<uint8_t>& rgba)
{
    // Checked before Allocate, so a mismatch uses up no room.
    if (rgba.size() != static_cast<size_t>(w) * h * 4) throw std::invalid_argument("sprite size does not match its pixels");
    Slot slot = Allocate(w, h);
    Write(slot, w, h, rgba.data());
    auto s = std::make_shared<Sprite>();
    s->texture = slot.page;
    float ps = static_cast<float>(kPageSize);
    // Half a texel in from the edges so that linear filtering stays inside the picture.
    s->uv = {(slot.x + 0.5f) / ps, (slot.y + 0.5f) / ps, (w - 1.0f) / ps, (h - 1.0f) / ps};
    s->size = {static_cast<float>(w), static_cast<float>(h)};
    return s;
}

const Texture* UiAtlas::WhitePage() { return Current().pages.front().texture.get(); }

Rect UiAtlas::WhiteUv()
{
    float ps = static_cast<float>(kPageSize);
    // Covers texels 1 to 3 of the 4-texel block, one texel in from its border, so filtering picks
    // up only white.
    return {1.0f / ps, 1.0f / ps, 2.0f / ps, 2.0f / ps};
}

int UiAtlas::PageCount() { return static_cast<int>(Current().pages.size()); }

}  // namespace engine

namespace engine {
namespace {
// Each thread starts with it on. The atlas only keeps the flag; Allocate and Write do not consult
// it.
thread_local bool t_rasterize = true;
}
void UiAtlas::SetRasterize(bool on) { t_rasterize = on; }
bool UiAtlas::Rasterize() { return t_rasterize; }
}  // namespace engine
