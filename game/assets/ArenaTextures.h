#pragma once
// The arena's surfaces, drawn by the program: tileable pictures for turf, stone walls, cliff
// rock and the plaza's flagstones, the safe zone's barrier stripes and the sky. One set per
// thread.
#include <memory>

#include "engine/render/Texture.h"

namespace game::ArenaTextures {

using TextureRef = std::shared_ptr<const engine::Texture>;

TextureRef Turf();      // two-tone grass tiles, one tile per repeat
TextureRef Stone();     // brick courses with mortar
TextureRef Rock();      // layered cliff rock
TextureRef Plaza();     // pale flagstones
TextureRef Barrier();   // white diagonal stripes fading upwards, on clear; tinted by the material
TextureRef Sky();       // a vertical gradient from deep blue overhead to a pale horizon

}  // namespace game::ArenaTextures
