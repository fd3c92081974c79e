#pragma once
// The blast a mine leaves: it hurts every tank it touches, its owner's too, and runs out by
// its lifetime.
#include "game/battle/BaseShot.h"

namespace game {

class ShotMineChild : public BaseShot {
public:
    void OnTriggerEnterPlayer(Player& player) override;
};

}  // namespace game
