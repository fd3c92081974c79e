#pragma once
// Registers every scene and object template of the game with the engine.
#include "game/GameBase.h"

namespace game {

// The boot scene is the first the client loads.
inline constexpr const char* kBootSceneName = "boot";

void RegisterGameScenes();

}  // namespace game
