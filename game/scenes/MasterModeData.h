#pragma once
#include "game/GameBase.h"

namespace game {

class MasterMode;

MasterMode* BuildMasterMode(Transform* canvas, Vector2 buttonAnchor, Vector2 buttonPos, bool inBattle);

}  // namespace game
