#pragma once
#include "game/GameBase.h"

namespace game {

class MainGameInput;
class GameOver;

// The battle screen's interface on its own canvas: controls, caption, life gauge, ranking,
// feed, banner and the game-over panel (inactive).
struct BattleHud {
    MainGameInput* input = nullptr;
    GameOver* gameOver = nullptr;
};

BattleHud BuildBattleHud();

}  // namespace game
