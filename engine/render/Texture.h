#pragma once
// An RGBA8 image in memory; a GL backend uploads it on first use.
#include <cstdint>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _rgba; }
    // Bumped on every change so that backends re-upload.
    uint32_t Revision() const { return _revision; }
    void SetPixels(std::vector<uint8_t> rgba);

    // 1x1 opaque white, shared by the process.
    static const Texture* White();

    // Backend handle (GL texture name), owned by the backend.
    mutable uint32_t backendId = 0;
    mutable uint32_t backendRevision = 0;

private:
    int _width;
    int _height;
    std::vector<uint8_t> _rgba;
    uint32_t _revision = 1;
};

}  // namespace engine
