/*
 * Adds a vertical throw to the base shot's flight and leaves a BombChildBomb blast when the shot
 * ends.
 */
#include "game/battle/ShotBomb.h"

namespace game {

void ShotBomb::SetUp(Vector3 pos, int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 vec,
                     int16_t attackPower)
{
    BaseShot::SetUp(pos, shotOwnerRealtimePlayerID, shotID, type, vec, attackPower);
    _moveVec.y = t_throwUp;
}

void ShotBomb::UpdateActiveState()
{
    _moveVec.y -= IngameObject::t_gravity * Time::DeltaTime();
    BaseShot::UpdateActiveState();
}

void ShotBomb::EndShot()
{
    // Without this, a repeated end would burst again.
    if (IsEndShot()) return;
    BaseShot::EndShot();
    Burst(eShotType::BombChildBomb);
}

}  // namespace game
