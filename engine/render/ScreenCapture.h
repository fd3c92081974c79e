#pragma once
// Screen capture and PNG encoding.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine::ScreenCapture {

// Writes the current frame as a PNG at the end of the frame. A relative name is taken
// under the persistent data directory. False when nothing is drawn (headless) or the
// request is refused.
bool CaptureScreenshot(const std::string& filename);

// RGBA rows top to bottom.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& out);
bool EncodeToPNG(const Texture& texture, std::vector<uint8_t>& out);
// Written through a temporary file, so a reader never sees half a picture.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::ScreenCapture
