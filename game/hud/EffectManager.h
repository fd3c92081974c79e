#pragma once
// Plays the battle's short effects by type at a world position, from one growing pool of
// reusable objects per type.
#include <array>
#include <string>
#include <vector>

#include "game/foundation/GameObjectPool.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class EffectManager : public SingletonMonoBehaviour<EffectManager> {
public:
    enum class eEffectType { Dead = 0, Shot = 1, ShotBreak = 2, GetItem = 3, BoxDamage = 4, BoxBreak = 5, RocketBreak = 6, Max = 7 };
    static constexpr int t_effectTypeCount = static_cast<int>(eEffectType::Max);

    // Object template names indexed by type; each template carries a BaseEffect.
    std::vector<std::string> _effectPrefabs;
    std::array<GameObjectPool, t_effectTypeCount> _effectPool;

    // Nothing without a manager or for a type without a template.
    static void SetEffect(eEffectType type, Vector3 pos);
    // A free object of the type's pool, or null.
    static GameObject* GetEffectFromPool(eEffectType type);
    static void AddShotPool(eEffectType type, GameObject* obj);

private:
    GameObjectPool* Pool(eEffectType type);
};

}  // namespace game
