#pragma once
#include "game/GameBase.h"

namespace game {

class MainGameInput;

// The battle screen's sticks, buttons and gauges on a canvas.
MainGameInput* BuildBattleControls(Transform* canvas);

}  // namespace game
