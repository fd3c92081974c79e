#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterArenaTestScene();  // "arenaTest": the small physics arena

// The scene and object names of the test arena.
inline constexpr const char* kArenaTestSceneName = "arenaTest";

}  // namespace game
