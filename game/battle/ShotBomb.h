#pragma once
// A thrown bomb: it leaves upwards along its heading, falls back under gravity and bursts
// into a blast where it ends.
#include "game/battle/BaseShot.h"

namespace game {

class ShotBomb : public BaseShot {
public:
    // Upward part of the throw; gravity takes it back in this many seconds.
    static constexpr float t_throwUp = 0.75f;

    void SetUp(Vector3 pos, int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 vec,
               int16_t attackPower) override;
    void UpdateActiveState() override;
    void EndShot() override;
};

}  // namespace game
