#pragma once
// An RGBA8 image in memory (rows top to bottom), or a white one that keeps only its alpha (a
// quarter of the memory, here and in the driver: text glyphs); a GL backend uploads it on
// first use and again after a change, only the rows that changed when it can. Once uploaded
// and left unchanged, the memory copy may be packed (compressed) until it is next read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Texture {
public:
    enum class Format { Rgba8, Alpha8 };
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // Pixels in the format's own layout: 4 bytes each, or 1 (the alpha of white).
    Texture(Format format, int width, int height, std::vector<uint8_t> pixels);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    int Width() const { return _width; }
    int Height() const { return _height; }
    Format PixelFormat() const { return _format; }
    int BytesPerPixel() const { return _format == Format::Alpha8 ? 1 : 4; }
    // In the format's layout; a packed texture unpacks first.
    const std::vector<uint8_t>& Pixels() const;
    uint8_t AlphaAt(int x, int y) const;
    // Every pixel as RGBA (a copy for an alpha texture).
    std::vector<uint8_t> Rgba() const;
    // Bumped on every change so that backends re-upload.
    uint32_t Revision() const { return _revision; }
    void SetPixels(std::vector<uint8_t> pixels);
    // Writes a block of pixels at (x, y) (clipped to the image) and marks its rows changed;
    // the block is RGBA, of which an alpha texture keeps the alpha.
    void WriteBlock(int x, int y, int w, int h, const uint8_t* rgba);
    // Rows changed since MarkUploaded (first, end); equal when none.
    int DirtyBegin() const { return _dirtyBegin; }
    int DirtyEnd() const { return _dirtyEnd; }
    void MarkUploaded() const { _dirtyBegin = _dirtyEnd = 0; }
    // Compresses the memory copy until the pixels are next read or changed: the driver has
    // its own copy, and drawn art packs to a few percent. Not when it would save little.
    void Pack() const;
    bool IsPacked() const { return _isPacked; }
    // Bumped each time a read unpacks: a copy still being read is not worth packing yet.
    uint32_t UnpackCount() const { return _unpacks; }
    // Unique for the life of the process; backends key their caches by it.
    uint64_t Id() const { return _id; }

    bool filterLinear = true;
    bool repeat = false;

    // 1x1 opaque white, one per thread.
    static const Texture* White();

private:
    void Unpack() const;
    size_t ByteCount() const { return static_cast<size_t>(_width) * _height * BytesPerPixel(); }

    Format _format = Format::Rgba8;
    int _width;
    int _height;
    mutable std::vector<uint8_t> _rgba;  // empty while packed
    mutable std::vector<uint8_t> _packed;
    mutable bool _isPacked = false;
    mutable uint32_t _packTried = 0;  // the revision that did not pack well
    mutable uint32_t _unpacks = 0;
    uint32_t _revision = 1;
    uint64_t _id;
    mutable int _dirtyBegin = 0;
    mutable int _dirtyEnd = 0;
};

}  // namespace engine
