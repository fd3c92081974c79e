#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterLoginScene();

}  // namespace game
