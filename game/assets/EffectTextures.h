#pragma once
// Pictures of the battle's particles, drawn by the program: a four-pointed spark, a soft
// smoke puff, a thin ring for shock waves and a hard-edged chip for splinters. White, tinted by each system. One set per thread.
#include <memory>

#include "engine/render/Texture.h"

namespace game::EffectTextures {

std::shared_ptr<const engine::Texture> Spark();
std::shared_ptr<const engine::Texture> Smoke();
std::shared_ptr<const engine::Texture> Ring();
std::shared_ptr<const engine::Texture> Chip();

}  // namespace game::EffectTextures
