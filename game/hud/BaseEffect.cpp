/*
 * Waits until all the AutoDisableParticle components below it report that they are finished, then
 * switches its own object off. Start gathers them once, and SetUp restarts the gathered ones at
 * each reuse.
 */
#include "game/hud/BaseEffect.h"

#include "game/hud/AutoDisableParticle.h"

namespace game {

void BaseEffect::CollectParticles()
{
    if (_collected) return;
    _collected = true;
    for (AutoDisableParticle* p : GetGameObject()->GetComponentsInChildren<AutoDisableParticle>(true)) _particles.emplace_back(p);
}

void BaseEffect::SetUp(Vector3 pos, EffectManager::eEffectType type)
{
    GetTransform()->SetPosition(pos);
    _type = type;
    GetGameObject()->SetActive(true);
    for (auto& p : _particles)
        if (p) p->SetParticleState(true);
}

void BaseEffect::Start() { CollectParticles(); }

void BaseEffect::Update()
{
    for (auto& p : _particles)
        if (p && p->IsActiveParticle()) return;
    // Also reached at once when the list is empty or holds only dead references.
    GetGameObject()->SetActive(false);
}

}  // namespace game
