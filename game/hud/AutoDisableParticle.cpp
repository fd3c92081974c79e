/*
 * Polls a particle system every frame and retires the object once the system is no longer alive.
 * Target() looks the system up on first need and caches it, so SetParticleState works even before
 * Start; without a system, the methods do nothing.
 */
#include "game/hud/AutoDisableParticle.h"

namespace game {

ParticleSystem* AutoDisableParticle::Target()
{
    if (!_targetParticle) _targetParticle = GetGameObject()->GetComponentInChildren<ParticleSystem>(true);
    return _targetParticle.Get();
}

void AutoDisableParticle::SetParticleState(bool isActive)
{
    ParticleSystem* ps = Target();
    if (!ps) return;
    if (isActive) {
        GetGameObject()->SetActive(true);
        _isActiveParticle = true;
        ps->Clear();
        ps->Play();
    } else {
        // The object stays on here; Update retires it when the remaining particles are gone.
        ps->Stop();
    }
}

void AutoDisableParticle::OnEnable() { _isActiveParticle = true; }

void AutoDisableParticle::Start() { Target(); }

void AutoDisableParticle::Update()
{
    ParticleSystem* ps = Target();
    if (!ps) return;
    if (ps->IsAlive()) {
        _isActiveParticle = true;
        return;
    }
    // Cleared before the object goes off, so that holders polling IsActiveParticle() see the end
    // even though Update has stopped.
    _isActiveParticle = false;
    if (_isDestroy) Object::Destroy(GetGameObject());
    else GetGameObject()->SetActive(false);
}

}  // namespace game
