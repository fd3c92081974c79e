#include "game/hud/PlayerUI.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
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

const char* const PlayerUI::t_awayMark = " 接続待ち";

void PlayerUI::SetPlayerLoginID(const std::string& loginID)
{
    _loginID = loginID;
    ShowLoginLine();
}

void PlayerUI::SetAway(bool away)
{
    _away = away;
    ShowLoginLine();
}

void PlayerUI::ShowLoginLine()
{
    if (_playerLoginID) _playerLoginID->text = "@" + _loginID + (_away ? t_awayMark : "");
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

float PlayerUITransformer::ScaleAtDistance(float distance) const
{
    if (distance < _hideDistance) return 0;
    if (_fullSizeDistance <= 0) return 1;
    return std::min(distance / _fullSizeDistance, std::max(_farGrowth, 1.0f));
}

void PlayerUITransformer::Start() { _fullScale = GetTransform()->LocalScale(); }

void PlayerUITransformer::LateUpdate()
{
    Camera* cam = Camera::Main();
    Transform* parent = GetTransform()->Parent();
    if (!cam || !parent) return;
    Transform* eye = cam->GetTransform();
    Transform* t = GetTransform();
    t->SetRotation(eye->Rotation());
    Vector3 base = parent->Position();
    t->SetPosition(base + (eye->Position() - base).Normalized() + _offset);

    // Depth along the view, not the straight distance: the plate faces the screen, so its
    // size there goes with its depth alone (behind the lens it is negative and hidden).
    float factor = ScaleAtDistance(Vector3::Dot(t->Position() - eye->Position(), eye->Forward()));
    if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->Enabled() != (factor > 0)) canvas->SetEnabled(factor > 0);
    if (factor > 0) t->SetLocalScale(_fullScale * factor);
}

}  // namespace game
