// Downloaded pictures (house ads) from arbitrary bytes: a PNG decodes to exactly its size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (engine::DecodePng(std::string(reinterpret_cast<const char*>(data), size), w, h, rgba, 512)) {
        if (w <= 0 || h <= 0 || w > 512 || h > 512 || rgba.size() != static_cast<size_t>(w) * h * 4) __builtin_trap();
    }
    return 0;
}
