#include "engine/render/Texture.h"

#include <stdexcept>

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba))
{
    if (width < 0 || height < 0 || _rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("texture size does not match its pixels");
}

void Texture::SetPixels(std::vector<uint8_t> rgba)
{
    if (rgba.size() != _rgba.size()) throw std::invalid_argument("texture size does not match its pixels");
    _rgba = std::move(rgba);
    ++_revision;
}

const Texture* Texture::White()
{
    // Per thread: the backend id belongs to one engine's GL context.
    thread_local Texture white(1, 1, {255, 255, 255, 255});
    return &white;
}

}  // namespace engine
