#pragma once
// An RGBA8 image in memory (rows top to bottom); a GL backend uploads it on first use and
// again after a change, only the rows that changed when it can.
#include <cstdint>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _rgba; }
    // Bumped on every change so that backends re-upload.
    uint32_t Revision() const { return _revision; }
    void SetPixels(std::vector<uint8_t> rgba);
    // Writes a block of pixels at (x, y) (clipped to the image) and marks its rows changed.
    void WriteBlock(int x, int y, int w, int h, const uint8_t* rgba);
    // Rows changed since MarkUploaded (first, end); equal when none.
    int DirtyBegin() const { return _dirtyBegin; }
    int DirtyEnd() const { return _dirtyEnd; }
    void MarkUploaded() const { _dirtyBegin = _dirtyEnd = 0; }
    // Unique for the life of the process; backends key their caches by it.
    uint64_t Id() const { return _id; }

    bool filterLinear = true;
    bool repeat = false;

    // 1x1 opaque white, one per thread.
    static const Texture* White();

private:
    int _width;
    int _height;
    std::vector<uint8_t> _rgba;
    uint32_t _revision = 1;
    uint64_t _id;
    mutable int _dirtyBegin = 0;
    mutable int _dirtyEnd = 0;
};

}  // namespace engine
