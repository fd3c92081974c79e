/*
 * Applies the blast's damage only on the device that owns the touched tank.
 */
#include "game/battle/ShotMineChild.h"

#include "game/battle/Player.h"

namespace game {

void ShotMineChild::OnTriggerEnterPlayer(Player& player)
{
    if (player.IsMine()) player.OnDamage(_shotOwnerRealtimePlayerID, _attackPow);
}

}  // namespace game
