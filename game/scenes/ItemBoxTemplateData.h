#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterItemBoxTemplates();

}  // namespace game
