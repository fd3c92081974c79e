#pragma once
// Watches one particle system and switches its object off (or destroys it) once the system
// has stopped and its last particle has died. Effects and shots use it to know they are over.
#include "engine/render/ParticleSystem.h"
#include "game/GameBase.h"

namespace game {

class AutoDisableParticle : public Component {
public:
    // When not set, the first particle system among the object and its children.
    Ref<ParticleSystem> _targetParticle;
    bool _isDestroy = false;
    bool _isActiveParticle = true;

    // false stops emitting (living particles finish); true restarts and switches the object on.
    void SetParticleState(bool isActive);
    bool IsActiveParticle() const { return _isActiveParticle; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    ParticleSystem* Target();
};

}  // namespace game
