#pragma once
// The OpenGL ES 3.0 backend: shadow map, lit meshes, sprites and particles, the interface.
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/SdlWindow.h"

namespace engine {

// Null (and error set) when no window or context can be made.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(const SdlWindowOptions& window, std::string& error);

}  // namespace engine
