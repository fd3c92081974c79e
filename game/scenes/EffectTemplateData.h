#pragma once
#include "game/GameBase.h"

namespace game {

// "EffectManager", "NumEffectManager" and the effect and number looks they pool.
void RegisterEffectTemplates();

}  // namespace game
