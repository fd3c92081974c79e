#pragma once
// A pooled effect: placed and switched on by the effect manager, it switches itself off (and
// so returns to its pool) once every particle system under it has died out.
#include <vector>

#include "game/hud/EffectManager.h"

namespace game {

class AutoDisableParticle;

class BaseEffect : public Component {
public:
    EffectManager::eEffectType _type = EffectManager::eEffectType::Dead;
    std::vector<Ref<AutoDisableParticle>> _particles;

    void SetUp(Vector3 pos, EffectManager::eEffectType type);

    void Start() override;
    void Update() override;

private:
    void CollectParticles();
    bool _collected = false;
};

}  // namespace game
