#pragma once
// The OpenGL ES 3.0 backend: shadow map, lit meshes, sprites and particles, the interface.
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class SdlWindow;

// Null (and error set) when no window or context can be made.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(bool offscreen, int width, int height, const std::string& title,
                                                     std::string& error);

}  // namespace engine
