#pragma once
#include "game/GameBase.h"

namespace game {

// Object templates.
// "Player" (the tank), "PlayerCharacter" (the cat holder) and the five cat models.
void RegisterTankTemplates();

}  // namespace game
