/*
 * Opens font files with SDL_ttf and serves metrics and coverage bitmaps of single glyphs through
 * FontFace. OpenFontFace starts the library on first use and returns a face that owns its font.
 * Each SDL_ttf call is made under one process-wide mutex, closing included. That mutex is not
 * recursive, so a method holding it must not call another one that locks.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <mutex>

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

class TtfFace : public FontFace {
public:
    explicit TtfFace(TTF_Font* f) : _font(f) {}
    ~TtfFace() override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        TTF_CloseFont(_font);
    }
    int Ascent() const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        return TTF_FontAscent(_font);
    }
    int Descent() const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        return TTF_FontDescent(_font);
    }
    int LineSkip() const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        return TTF_FontLineSkip(_font);
    }
    bool HasGlyph(char32_t cp) const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        return TTF_GlyphIsProvided32(_font, static_cast<Uint32>(cp)) != 0;
    }
    // Only the advance is of interest; on false it must not be used.
    bool Advance(char32_t cp, int& advance) const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        int minx, maxx, miny, maxy;
        return TTF_GlyphMetrics32(_font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0;
    }
    // The outputs are first written after the last SDL step that can fail, so a false return
    // leaves the caller's values as they were. Drawing in white puts the glyph's coverage in the
    // alpha channel, the only one kept.
    bool Render(char32_t cp, int& w, int& h, int& x0, std::vector<uint8_t>& alpha) const override
    {
        std::lock_guard<std::mutex> lock(TtfMutex());
        int minx = 0, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(_font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return false;
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderGlyph32_Blended(_font, static_cast<Uint32>(cp), white);
        if (!s) return false;
        // This format has its bytes in the order R, G, B, A on either endianness, which lets the
        // loop read alpha at byte 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the conversion is checked, so the failure path does not leak it.
        SDL_FreeSurface(s);
        if (!rgba) return false;
        w = rgba->w;
        h = rgba->h;
        // The strip starts at the glyph's left bearing when that is negative.
        x0 = std::min(0, minx);
        alpha.resize(static_cast<size_t>(w) * h);
        SDL_LockSurface(rgba);
        for (int y = 0; y < h; ++y) {
            // Surface rows can be padded, so the source steps by pitch while the output is packed
            // at w bytes a row.
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y) * w + x] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    TTF_Font* _font;
};

}  // namespace

std::unique_ptr<FontFace> OpenFontFace(const std::string& path, int pixelSize, std::string& error)
{
    // Taken ahead of the static below, so TTF_Init runs under the lock too.
    std::lock_guard<std::mutex> lock(TtfMutex());
    // Initialised once for the process and left open: fonts live in per-thread caches.
    static bool ok = TTF_Init() == 0;
    // The result is kept for the life of the process: after a failed start, later calls fail as
    // well without another attempt.
    if (!ok) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        error = TTF_GetError();
        return nullptr;
    }
    // Set before the face is handed out, so its metrics and bitmaps come from the same hinting.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return std::make_unique<TtfFace>(f);
}

}  // namespace engine
