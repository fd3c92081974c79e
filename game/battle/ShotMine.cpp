/*
 * Lays a mine on the ground and turns a local tank's touch into a room-wide end that bursts it.
 */
#include "game/battle/ShotMine.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/battle/GameDef.h"
#include "game/battle/Player.h"

namespace game {

void ShotMine::SetUp(Vector3 pos, int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 vec,
                     int16_t attackPower)
{
    // Laid on the ground below the muzzle, the same on every device.
    RaycastHit hit;
    // With no ground within 4 units below, the mine stays at the height it was given.
    if (Physics::SphereCast(pos, 0.05f, {0, -1, 0}, hit, t_settleDepth, GameDef::GetGroundTreatedLayerMask(),
                            QueryTriggerInteraction::Ignore))
        pos.y = hit.point.y;
    BaseShot::SetUp(pos, shotOwnerRealtimePlayerID, shotID, type, vec, attackPower);
}

void ShotMine::EndShot()
{
    if (IsEndShot()) return;
    BaseShot::EndShot();
    Burst(eShotType::MineChildBomb);
}

void ShotMine::OnTriggerEnterPlayer(Player& player)
{
    // Only the touching tank's own device reports; the burst follows from the call, through
    // EndShot.
    if (player.IsMine() && GetElapsedTimeAfterSet() >= t_armTime)
        ShotManager::SetForceDisableShot(_shotOwnerRealtimePlayerID, _shotID, eShotType::Mine);
}

}  // namespace game
