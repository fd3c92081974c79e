#pragma once
// The backend's shader programs: their sources, compiled and linked on the current context.
#include <string>

namespace engine::GlShaders {

enum class Program {
    Mesh,   // lit meshes; defines pick TEXTURED, LIT, SHADOWED and COLORED
    Depth,  // the shadow map's depth only
    Flat,   // sprites, particles and the interface: picture times vertex colour
};

// The program's GL name, or 0 with the error set.
unsigned Link(Program program, std::string& error, const std::string& defines = {});

}  // namespace engine::GlShaders
