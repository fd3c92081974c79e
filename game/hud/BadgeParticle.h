#pragma once
// Fading sparkles sprinkled over a badge picture, one every 0.2 s while six are in turn.
#include <array>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBase.h"

namespace game {

class BadgeParticleChild : public Component {
public:
    Ref<Image> _image;
    float _effectTime = 0;
    float _timer = 0;

    void SetImage(Image* img) { _image = img; }
    void StartEffect(float time);
    void Update() override;
};

class BadgeParticle : public Component {
public:
    static constexpr int t_particleCount = 6;
    static constexpr float t_interval = 0.2f;
    static constexpr float t_sparkleTime = 0.5f;
    static constexpr float t_sparkleSize = 80;

    Ref<RectTransform> _parentTransform;
    engine::SpriteRef _texture;
    std::array<Ref<BadgeParticleChild>, t_particleCount> _particles;
    float _timer = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
