#pragma once
#include "game/GameBase.h"

namespace game {

class IngameKickout;

IngameKickout* BuildKickOutVote(Transform* canvas);

}  // namespace game
