#pragma once
// Shows floating numbers (the damage over a hit tank) from one pool per number look.
#include <array>
#include <string>
#include <vector>

#include "game/foundation/GameObjectPool.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/hud/DrawNumberSprite.h"

namespace game {

class NumEffectManager : public SingletonMonoBehaviour<NumEffectManager> {
public:
    enum class eNumType { CommonRed = 0, CommonBlue = 1, Combo = 2, Max = 3 };
    static constexpr int t_numTypeCount = static_cast<int>(eNumType::Max);

    // Object template names indexed by type; each carries a DrawNumberSprite.
    std::vector<std::string> _numPrefabs;
    std::array<GameObjectPool, t_numTypeCount> _numPool;

    // The number shown at the target's position + offset, or null (no manager, no target,
    // a type without a template).
    static DrawNumberSprite* Set(long long num, eNumType numType, DrawNumberSprite::AnimationType animType, Transform* target,
                                 Vector3 offset, Vector3 scale, float drawTime, DrawNumberSprite::SignType signType);
};

}  // namespace game
