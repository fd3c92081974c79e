#pragma once
#include "game/GameBase.h"

namespace game {

// One per scene file.
void RegisterBootScene();

}  // namespace game
