#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterItemTemplates();

}  // namespace game
