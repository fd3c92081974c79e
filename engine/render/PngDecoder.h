#pragma once
// PNG pictures from bytes (a download, a file), to RGBA rows top to bottom.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False for anything that is not a whole PNG of at most maxSide pixels a side.
bool DecodePng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, int maxSide = 4096);

}  // namespace engine
