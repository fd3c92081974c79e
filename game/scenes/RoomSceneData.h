#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterRoomScene();

}  // namespace game
