/*
 * Keeps six sparkle objects and reuses them in place of creating new ones. BadgeParticle builds
 * them switched off, then at each interval places an idle one at random and starts it; the child
 * fades itself and switches its object off, which marks it idle again.
 */
#include "game/hud/BadgeParticle.h"

#include <string>

namespace game {

void BadgeParticleChild::StartEffect(float time)
{
    _effectTime = time;
    _timer = 0;
    GetGameObject()->SetActive(true);
}

void BadgeParticleChild::Update()
{
    // Zero means StartEffect has not given a duration yet; leaving here also avoids dividing by
    // it.
    if (_effectTime == 0) return;
    // Taken before the timer advances, so the image has reached zero alpha or less in the frame
    // that switches it off.
    const float ratio = _timer / _effectTime;
    if (_image) _image->color = {1, 1, 1, 1 - ratio};
    _timer += Time::DeltaTime();
    if (ratio >= 1) GetGameObject()->SetActive(false);
}

void BadgeParticle::Start()
{
    // Moves the reference up to the parent's rectangle when there is one; otherwise the transform
    // that was set stays in use.
    if (_parentTransform)
        if (Transform* up = _parentTransform->GetTransform()->Parent())
            if (auto* rect = up->GetGameObject()->GetComponent<RectTransform>()) _parentTransform = rect;
    for (int i = 0; i < t_particleCount; ++i) {
        GameObject* go = GameObject::Create("particle" + std::to_string(i), GetTransform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({t_sparkleSize, t_sparkleSize});
        auto* img = go->AddComponent<Image>();
        img->sprite = _texture;
        img->raycastTarget = false;
        auto* child = go->AddComponent<BadgeParticleChild>();
        child->SetImage(img);
        _particles[i] = child;
        go->SetActive(false);
    }
}

void BadgeParticle::Update()
{
    _timer += Time::DeltaTime();
    if (_timer <= t_interval) return;
    // Time beyond the interval is dropped, so a long frame starts one sparkle, not several.
    _timer = 0;
    if (!_parentTransform) return;
    for (auto& p : _particles) {
        if (!p || p->GetGameObject()->ActiveSelf()) continue;
        Vector2 size = _parentTransform->Size();
        Random& rnd = GetGameObject()->GetEngine().GetRandom();
        float r1 = rnd.Value(), r2 = rnd.Value();
        // Keeps to the middle 80% of each side: for a width of 100, draws from 0 to 1 give x from
        // -40 to 40.
        if (auto* rt = p->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({size.x * 0.8f * r1 - size.x * 0.4f, size.y * 0.8f * r2 - size.y * 0.4f});
        p->StartEffect(t_sparkleTime);
        // One sparkle per interval; if all are busy, this turn passes without one.
        break;
    }
}

}  // namespace game
