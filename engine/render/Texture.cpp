#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include <zstd.h>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : Texture(Format::Rgba8, width, height, std::move(rgba)) {}

Texture::Texture(Format format, int width, int height, std::vector<uint8_t> pixels)
    : _format(format), _width(width), _height(height), _rgba(std::move(pixels)), _id(g_nextTextureId++)
{
    if (width < 0 || height < 0 || _rgba.size() != static_cast<size_t>(width) * height * BytesPerPixel())
        throw std::invalid_argument("texture size does not match its pixels");
    _dirtyEnd = height;
}

const std::vector<uint8_t>& Texture::Pixels() const
{
    Unpack();
    return _rgba;
}

void Texture::Pack() const
{
    if (_isPacked || _rgba.empty() || _packTried == _revision) return;
    std::vector<uint8_t> packed(ZSTD_compressBound(_rgba.size()));
    const size_t n = ZSTD_compress(packed.data(), packed.size(), _rgba.data(), _rgba.size(), 1);
    if (ZSTD_isError(n) || n > _rgba.size() / 2) {
        _packTried = _revision;
        return;
    }
    _packed.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<uint8_t>().swap(_rgba);
    _isPacked = true;
}

void Texture::Unpack() const
{
    if (!_isPacked) return;
    std::vector<uint8_t> pixels(ByteCount());
    const size_t n = ZSTD_decompress(pixels.data(), pixels.size(), _packed.data(), _packed.size());
    if (ZSTD_isError(n) || n != pixels.size()) throw std::logic_error("a packed texture does not unpack");
    _rgba = std::move(pixels);
    std::vector<uint8_t>().swap(_packed);
    _isPacked = false;
    ++_unpacks;
}

uint8_t Texture::AlphaAt(int x, int y) const
{
    Unpack();
    const size_t at = static_cast<size_t>(y) * _width + x;
    return _format == Format::Alpha8 ? _rgba[at] : _rgba[at * 4 + 3];
}

std::vector<uint8_t> Texture::Rgba() const
{
    Unpack();
    if (_format == Format::Rgba8) return _rgba;
    std::vector<uint8_t> rgba(_rgba.size() * 4, 255);
    for (size_t i = 0; i < _rgba.size(); ++i) rgba[i * 4 + 3] = _rgba[i];
    return rgba;
}

void Texture::SetPixels(std::vector<uint8_t> pixels)
{
    if (pixels.size() != ByteCount()) throw std::invalid_argument("texture size does not match its pixels");
    _rgba = std::move(pixels);
    std::vector<uint8_t>().swap(_packed);
    _isPacked = false;
    ++_revision;
    _dirtyBegin = 0;
    _dirtyEnd = _height;
}

void Texture::WriteBlock(int x, int y, int w, int h, const uint8_t* rgba)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    if (x0 >= x1 || y0 >= y1) return;
    Unpack();
    for (int row = y0; row < y1; ++row) {
        const uint8_t* from = rgba + (static_cast<size_t>(row - y) * w + (x0 - x)) * 4;
        if (_format == Format::Alpha8) {
            uint8_t* to = &_rgba[static_cast<size_t>(row) * _width + x0];
            for (int i = 0; i < x1 - x0; ++i) to[i] = from[i * 4 + 3];
        } else {
            std::memcpy(&_rgba[(static_cast<size_t>(row) * _width + x0) * 4], from, static_cast<size_t>(x1 - x0) * 4);
        }
    }
    ++_revision;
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
