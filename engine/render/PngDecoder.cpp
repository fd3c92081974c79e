/*
 * Decodes a PNG in memory with libpng's simplified interface and writes the caller's outputs only
 * on success.
 */
#include "engine/render/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace engine {

bool DecodePng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, int maxSide)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Checked from the header, before memory is taken for the pixels.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&image);
        return false;
    }
    // Must precede PNG_IMAGE_SIZE, which works from the format; other colour types are converted
    // to it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba = std::move(pixels);
    return true;
}

}  // namespace engine
