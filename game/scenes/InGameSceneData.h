#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterInGameScene();  // "inGame": the battle

}  // namespace game
