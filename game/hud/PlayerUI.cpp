#include "game/hud/PlayerUI.h"

#include "engine/render/Camera.h"
#include "game/ui/RankBadge.h"

namespace game {

void PlayerUI::SetHPGaugeColor(Color color)
{
    if (_gaugeImage) _gaugeImage->color = color;
}

void PlayerUI::SetPlayerName(const std::string& playerName)
{
    if (_playerName) _playerName->text = playerName;
}

void PlayerUI::SetPlayerLoginID(const std::string& loginID)
{
    if (_playerLoginID) _playerLoginID->text = "@" + loginID;
}

void PlayerUI::Awake()
{
    // Collected at once: the tank sets its rate before the plate's first frame.
    for (TextGradation* g : GetGameObject()->GetComponentsInChildren<TextGradation>(true)) _gradations.emplace_back(g);
}

void PlayerUI::SetPlayerRate(int16_t rate)
{
    if (_playerRate) _playerRate->text = "RATE " + std::to_string(rate);
    const auto type = RankBadge::GetGradationTypeFromRate(rate);
    for (auto& g : _gradations)
        if (TextGradation* t = g.Get()) t->SetColor(type);
}

void PlayerUITransformer::LateUpdate()
{
    Camera* cam = Camera::Main();
    Transform* parent = GetTransform()->Parent();
    if (!cam || !parent) return;
    Transform* eye = cam->GetTransform();
    GetTransform()->SetRotation(eye->Rotation());
    Vector3 base = parent->Position();
    GetTransform()->SetPosition(base + (eye->Position() - base).Normalized() + _offset);
}

}  // namespace game
