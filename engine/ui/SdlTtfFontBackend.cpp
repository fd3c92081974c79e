#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/ui/Font.h"

namespace engine {

namespace {

// SDL_ttf shares one FreeType library between all its fonts: one caller at a time.
std::mutex& TtfMutex()
{
    // A function-local static is initialised once even when several threads arrive together.
    static std::mutex m;
    return m;
}

// One FreeType face per font file for the whole process, set to each user's size when used:
// a face holds its file's tables (several hundred kilobytes for a Japanese font), so one per
// pixel size would pile up as the window changes size.
struct SharedTtf {
    TTF_Font* font = nullptr;
    int size = 0;  // the size the face is set to now
    ~SharedTtf()
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        TTF_CloseFont(font);
    }
};

class TtfFace : public FontFace {
public:
    // With TtfMutex held and the face set to pixelSize.
    TtfFace(std::shared_ptr<SharedTtf> shared, int pixelSize)
        : _shared(std::move(shared)),
          _pixelSize(pixelSize),
          _ascent(TTF_FontAscent(_shared->font)),
          _descent(TTF_FontDescent(_shared->font)),
          _lineSkip(TTF_FontLineSkip(_shared->font))
    {
    }
    int Ascent() const override { return _ascent; }
    int Descent() const override { return _descent; }
    int LineSkip() const override { return _lineSkip; }
    bool HasGlyph(char32_t cp) const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        return TTF_GlyphIsProvided32(_shared->font, static_cast<Uint32>(cp)) != 0;
    }
    bool Advance(char32_t cp, int& advance) const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        TTF_Font* f = Sized();
        int minx, maxx, miny, maxy;
        return f && TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0;
    }
    bool Render(char32_t cp, int& w, int& h, int& x0, std::vector<uint8_t>& alpha) const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        TTF_Font* f = Sized();
        if (!f) return false;
        int minx = 0, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return false;
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), white);
        if (!s) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        w = rgba->w;
        h = rgba->h;
        // The strip starts at the glyph's left bearing when that is negative.
        x0 = std::min(0, minx);
        alpha.resize(static_cast<size_t>(w) * h);
        SDL_LockSurface(rgba);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y) * w + x] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    // The shared face at this face's size (TtfMutex held); null when it cannot be resized.
    TTF_Font* Sized() const
    {
        if (_shared->size != _pixelSize) {
            if (TTF_SetFontSize(_shared->font, _pixelSize) != 0) return nullptr;
            _shared->size = _pixelSize;
        }
        return _shared->font;
    }

    std::shared_ptr<SharedTtf> _shared;
    int _pixelSize;
    int _ascent, _descent, _lineSkip;
};

}  // namespace

std::unique_ptr<FontFace> OpenFontFace(const std::string& path, int pixelSize, std::string& error)
{
    std::lock_guard<std::mutex> lock(TtfMutex());
    // Initialised once for the process and left open: fonts live in per-thread caches.
    static bool ok = TTF_Init() == 0;
    if (!ok) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    // Faces that no font uses any more close with their last user.
    static std::map<std::string, std::weak_ptr<SharedTtf>> open;
    std::shared_ptr<SharedTtf> shared = open[path].lock();
    if (!shared) {
        TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
        if (!f) {
            error = TTF_GetError();
            return nullptr;
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        shared = std::make_shared<SharedTtf>();
        shared->font = f;
        shared->size = pixelSize;
        open[path] = shared;
    } else if (shared->size != pixelSize) {
        if (TTF_SetFontSize(shared->font, pixelSize) != 0) {
            error = TTF_GetError();
            return nullptr;
        }
        shared->size = pixelSize;
    }
    return std::make_unique<TtfFace>(std::move(shared), pixelSize);
}

}  // namespace engine
