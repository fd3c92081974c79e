/*
 * Holds an image's pixels with a revision number and one range of changed rows, from which a
 * backend can tell whether and what to upload again.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)), _id(g_nextTextureId++)
{
    if (width < 0 || height < 0 || _rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("texture size does not match its pixels");
    // All rows start out changed, so the first upload covers the whole image.
    _dirtyEnd = height;
}

void Texture::SetPixels(std::vector<uint8_t> rgba)
{
    if (rgba.size() != _rgba.size()) throw std::invalid_argument("texture size does not match its pixels");
    _rgba = std::move(rgba);
    ++_revision;
    _dirtyBegin = 0;
    _dirtyEnd = _height;
}

void Texture::WriteBlock(int x, int y, int w, int h, const uint8_t* rgba)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    if (x0 >= x1 || y0 >= y1) return;
    // The source keeps its full row width w after clipping: with x = -2, copying starts 2 pixels
    // into each source row.
    for (int row = y0; row < y1; ++row)
        std::memcpy(&_rgba[(static_cast<size_t>(row) * _width + x0) * 4],
                    rgba + (static_cast<size_t>(row - y) * w + (x0 - x)) * 4, static_cast<size_t>(x1 - x0) * 4);
    ++_revision;
    // One range covers everything: rows 2..4 then 10..12 leave 2..12, untouched rows included.
    if (_dirtyBegin == _dirtyEnd) {
        _dirtyBegin = y0;
        _dirtyEnd = y1;
    } else {
        _dirtyBegin = std::min(_dirtyBegin, y0);
        _dirtyEnd = std::max(_dirtyEnd, y1);
    }
}

const Texture* Texture::White()
{
    thread_local Texture white(1, 1, {255, 255, 255, 255});
    return &white;
}

}  // namespace engine
