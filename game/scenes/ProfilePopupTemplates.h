#pragma once
#include "game/GameBase.h"

namespace game {

// The player card, character selection, ranking popups and their rows, and "RankBadge".
void RegisterProfilePopupTemplates();

}  // namespace game
