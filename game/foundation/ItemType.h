#pragma once
// The fourteen kinds of item, numbered as the room messages carry them. The battle's item
// manager calls them ItemManager::eItemType; the screens below the battle (the item counters,
// the game masters' tools) name them too.
#include <cstdint>

namespace game {

enum class ItemType : int16_t {
    None = -1,
    LifeUp = 0,
    LifeChargeUp = 1,
    MoveSpeedUp = 2,
    AttackPowerUp = 3,
    AttackCountUp = 4,
    AttackChargeUp = 5,
    TurboTimeUp = 6,
    TurboChargeUp = 7,
    ExAttackRocket = 8,
    ExAttackTwinRocket = 9,
    ExAttackTripleRocket = 10,
    ExAttackLaser = 11,
    ExAttackMine = 12,
    ExAttackBomb = 13,
    Max = 14,
};

}  // namespace game
