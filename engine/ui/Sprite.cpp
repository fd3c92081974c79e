#include "engine/ui/Sprite.h"

#include <algorithm>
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

std::vector<uint8_t> BlankPixels(int size, Texture::Format format)
{
    const size_t bytes = format == Texture::Format::Alpha8 ? 1 : 4;
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * bytes, 0);
    for (int y = 0; y < kWhite; ++y)
        std::fill_n(&px[static_cast<size_t>(y) * size * bytes], kWhite * bytes, uint8_t{255});
    return px;
}

void ClearShelves(Page& p)
{
    p.shelfX = kWhite + 1;
    p.shelfY = 0;
    p.shelfH = kWhite;
}

Page MakePage(int size, Texture::Format format)
{
    Page p;
    p.texture = std::make_unique<Texture>(format, size, size, BlankPixels(size, format));
    ClearShelves(p);
    return p;
}

// Shelves filled left to right, top to bottom; a new page when the last one is full (the
// first when there is none: a client that draws no text makes no glyph page).
struct Shelves {
    int pageSize;
    Texture::Format format;
    std::vector<Page> pages;
    UiAtlas::Slot Allocate(int w, int h);
};

struct Atlas {
    // Glyphs (and outlines composed from them) are white: their pages keep only the alpha.
    Shelves pictures{UiAtlas::kPageSize, Texture::Format::Rgba8, {}},
        glyphs{UiAtlas::kGlyphPageSize, Texture::Format::Alpha8, {}};
    uint64_t glyphGeneration = 0;
};

Atlas& Current()
{
    thread_local Atlas atlas;
    if (atlas.pictures.pages.empty()) atlas.pictures.pages.push_back(MakePage(atlas.pictures.pageSize, atlas.pictures.format));
    return atlas;
}

UiAtlas::Slot Shelves::Allocate(int w, int h)
{
    if (w <= 0 || h <= 0 || w > pageSize - 2 || h > pageSize - 2) throw std::invalid_argument("picture too large for the atlas");
    if (pages.empty()) pages.push_back(MakePage(pageSize, format));
    Page* p = &pages.back();
    if (p->shelfX + w + 1 > pageSize) {
        p->shelfY += p->shelfH + 1;
        p->shelfX = 0;
        p->shelfH = 0;
    }
    if (p->shelfY + h + 1 > pageSize) p = &pages.emplace_back(MakePage(pageSize, format));
    if (p->shelfX + w + 1 > pageSize) {
        p->shelfY += p->shelfH + 1;
        p->shelfX = 0;
        p->shelfH = 0;
    }
    UiAtlas::Slot s{p->texture.get(), p->shelfX, p->shelfY};
    p->shelfX += w + 1;
    p->shelfH = std::max(p->shelfH, h);
    return s;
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

UiAtlas::Slot UiAtlas::Allocate(int w, int h) { return Current().pictures.Allocate(w, h); }

UiAtlas::Slot UiAtlas::AllocateGlyph(int w, int h) { return Current().glyphs.Allocate(w, h); }

bool UiAtlas::IsGlyphPage(const Texture* page)
{
    for (const Page& p : Current().glyphs.pages)
        if (p.texture.get() == page) return true;
    return false;
}

int UiAtlas::GlyphPageCount() { return static_cast<int>(Current().glyphs.pages.size()); }

void UiAtlas::TrimGlyphPages(bool force)
{
    Atlas& a = Current();
    if (a.glyphs.pages.empty() || (!force && a.glyphs.pages.size() <= static_cast<size_t>(kGlyphPageBudget))) return;
    // The first page is kept and cleared (a texture the renderer already has); the others go.
    a.glyphs.pages.resize(1);
    a.glyphs.pages[0].texture->SetPixels(BlankPixels(a.glyphs.pageSize, a.glyphs.format));
    ClearShelves(a.glyphs.pages[0]);
    ++a.glyphGeneration;
}

uint64_t UiAtlas::GlyphGeneration() { return Current().glyphGeneration; }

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

const Texture* UiAtlas::WhitePage() { return Current().pictures.pages.front().texture.get(); }

Rect UiAtlas::WhiteUv()
{
    float ps = static_cast<float>(kPageSize);
    // Covers texels 1 to 3 of the 4-texel block, one texel in from its border, so filtering picks
    // up only white.
    return {1.0f / ps, 1.0f / ps, 2.0f / ps, 2.0f / ps};
}

int UiAtlas::PageCount() { return static_cast<int>(Current().pictures.pages.size()); }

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
