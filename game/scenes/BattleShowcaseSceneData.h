#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterBattleShowcaseScene();  // "battleShowcase": items, boxes and shots side by side

}  // namespace game
