#pragma once
// The kinds of shot, numbered as the room calls carry them. The shot manager calls them
// ShotManager::eShotType; a tank names them without the shot pool behind them.
#include <cstdint>

namespace game {

enum class ShotType : int16_t {
    Normal = 0,
    Rocket = 1,
    TwinRocket = 2,
    TripleRocket = 3,
    Laser = 4,
    Mine = 5,
    MineChildBomb = 6,
    Bomb = 7,
    BombChildBomb = 8,
    Max = 9,
};

}  // namespace game
