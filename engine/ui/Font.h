#pragma once
// A font file at one pixel size, with its glyphs rasterised on first use into the
// interface atlas's glyph pages. One cache per thread; it is emptied with the glyph pages,
// so that fonts opened for sizes no longer drawn (after resizes) do not pile up.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A font file opened at a pixel size (the SDL_ttf backend implements it).
class FontFace {
public:
    virtual ~FontFace() = default;
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;  // negative
    virtual int LineSkip() const = 0;
    virtual bool HasGlyph(char32_t cp) const = 0;
    // Advance in pixels; false when the font cannot measure it.
    virtual bool Advance(char32_t cp, int& advance) const = 0;
    // The glyph drawn on a line-high strip: alpha rows top first; x0 is where the strip
    // starts relative to the pen.
    virtual bool Render(char32_t cp, int& w, int& h, int& x0, std::vector<uint8_t>& alpha) const = 0;
};

std::unique_ptr<FontFace> OpenFontFace(const std::string& path, int pixelSize, std::string& error);

struct Glyph {
    float advance = 0;
    // Quad relative to the pen on the line's top, y downwards, pixels.
    float x = 0, y = 0, w = 0, h = 0;
    const Texture* page = nullptr;  // null: nothing to draw (space)
    Rect uv;
};

class Font {
public:
    // Null when the file cannot be opened (logged once per file).
    static Font* Get(const std::string& path, int pixelSize);
    // Before a frame's interface is laid out: glyph pages past their budget, or more open
    // fonts than kMaxOpenFonts, start the glyphs afresh. Glyphs from before are then gone.
    static void BeginFrame();
    static constexpr size_t kMaxOpenFonts = 48;
    static size_t OpenCount();

    int PixelSize() const { return _pixelSize; }
    float Ascent() const { return static_cast<float>(_face->Ascent()); }
    float LineHeight() const { return static_cast<float>(_face->LineSkip()); }
    const Glyph& GetGlyph(char32_t cp);

private:
    Font(std::unique_ptr<FontFace> face, int pixelSize) : _face(std::move(face)), _pixelSize(pixelSize) {}
    std::unique_ptr<FontFace> _face;
    int _pixelSize;
    std::unordered_map<char32_t, Glyph> _glyphs;
};

}  // namespace engine
