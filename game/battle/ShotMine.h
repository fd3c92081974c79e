#pragma once
// A mine: it drops to the ground where it was set and lies there until a tank touches it
// (its owner too), then bursts into a blast on every device.
#include "game/battle/BaseShot.h"

namespace game {

class ShotMine : public BaseShot {
public:
    // A touch sooner than this after setting does not trigger it.
    static constexpr float t_armTime = 0.1f;

    // How far below where it is set a mine looks for the ground to lie on.
    static constexpr float t_settleDepth = 4.0f;

    void SetUp(Vector3 pos, int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 vec,
               int16_t attackPower) override;
    void EndShot() override;
    // Any tank of this device sets it off, its owner's too, once it is armed.
    void OnTriggerEnterPlayer(Player& player) override;
};

}  // namespace game
