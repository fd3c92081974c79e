#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/Log.h"
#include "engine/render/ScreenCapture.h"

namespace engine::ScreenCapture {

namespace {
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing to flush for a vector, but passing null would make libpng use its stdio flush on a
// pointer that is no FILE.
void Flush(png_structp) {}
}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& out)
{
    // The cast makes the product size_t, so large sizes do not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    out.clear();
    // Made before setjmp, so that a jump back does not skip its construction or destructor.
    std::vector<png_bytep> rows(height);
    // libpng reports errors by jumping back here; the partial output is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    // The cast is for libpng's signature; writing only reads the rows.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeToPNG(const Texture& texture, std::vector<uint8_t>& out)
{
    if (texture.PixelFormat() == Texture::Format::Rgba8) return EncodePng(texture.Width(), texture.Height(), texture.Pixels(), out);
    return EncodePng(texture.Width(), texture.Height(), texture.Rgba(), out);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> bytes;
    if (!EncodePng(width, height, rgba, bytes)) {
        common::Log::Error("PNG encoding failed for " + path);
        return false;
    }
    std::error_code ec;
    std::filesystem::path target(path);
    // The error is not looked at here: a missing directory shows when the temp file fails to open.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // An earlier picture at the path stays in place while the new one is being written.
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) {
            common::Log::Error("cannot write " + temp);
            return false;
        }
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            common::Log::Error("cannot write " + temp);
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The block above has closed the stream, which some platforms require before a rename.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // Logged first, because the removal overwrites ec.
        common::Log::Error("cannot write " + path + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::ScreenCapture
