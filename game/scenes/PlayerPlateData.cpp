// The plate over every tank: a panel in the scene with the name, login id and rate, the life
// bar, a place for the rank badge and the chat balloon.
#include "engine/ui/Canvas.h"
#include "game/assets/UiSprites.h"
#include "game/hud/Gauge.h"
#include "game/hud/PlayerUI.h"
#include "game/scenes/PlayerPlateData.h"
#include "game/ui/SceneUi.h"
#include "game/ui/TextGradation.h"

namespace game {

namespace {
// Canvas units per world unit: the plate is about two units wide above a tank.
constexpr float kUnitsPerMetre = 110;
constexpr Vector2 kPlateSize{260, 120};
}  // namespace

PlayerPlate BuildPlayerPlate(Transform* tank)
{
    PlayerPlate plate;
    GameObject* root = GameObject::Create("PlayerPlate", tank);
    root->AddComponent<RectTransform>()->SetSizeDelta(kPlateSize);
    root->AddComponentWith<Canvas>([](Canvas& c) {
        c.renderMode = Canvas::RenderMode::WorldSpace;
        // Sharp at the follow camera's distance, where a canvas unit is about a screen pixel.
        c.worldPixelsPerUnit = 1.25f;
    });
    root->GetTransform()->SetLocalScale(Vector3::One() * (1 / kUnitsPerMetre));
    root->AddComponentWith<PlayerUITransformer>([](PlayerUITransformer& t) {
        t._offset = {0, 1.6f, 0};
        // No plate looks larger than the local tank's own, some 7.2 units in front of the
        // follow camera, and those up to about 10 units keep its size (grown more, a plate
        // would reach down over its tank); one right under the camera would only hide the
        // screen.
        t._fullSizeDistance = 7;
        t._farGrowth = 1.4f;
        t._hideDistance = 2.5f;
    });
    Transform* r = root->GetTransform();

    auto outlined = [](engine::Text* t, float alpha) {
        auto* o = t->GetGameObject()->AddComponent<Outline>();
        o->effectColor = {0, 0, 0, alpha};
        o->effectDistance = {1.5f, -1.5f};
        return t;
    };
    auto* ui = root->AddComponent<PlayerUI>();
    ui->_playerName = SceneUi::CreateText("Name", r, {0.5f, 0.5f}, {16, 28}, {220, 38}, "", 30, Color::White(),
                                          TextAnchor::LowerLeft);
    TextGradation::Attach(ui->_playerName.Get());
    ui->_playerName->horizontalOverflow = HorizontalWrapMode::Overflow;
    ui->_playerLoginID = outlined(SceneUi::CreateText("LoginID", r, {0.5f, 0.5f}, {16, 4}, {220, 26}, "", 20,
                                                      {0.85f, 0.9f, 0.95f, 1}, TextAnchor::LowerLeft), 0.8f);
    ui->_playerRate = outlined(SceneUi::CreateText("Rate", r, {0.5f, 0.5f}, {16, -18}, {220, 24}, "", 20,
                                                   {1, 0.92f, 0.55f, 1}, TextAnchor::LowerLeft), 0.8f);
    for (engine::Text* t : {ui->_playerLoginID.Get(), ui->_playerRate.Get()}) t->horizontalOverflow = HorizontalWrapMode::Overflow;

    // The badge stands left of the name lines, clear of their first character.
    plate.badgePos = SceneUi::CreateRect("BadgePos", r, {0.5f, 0.5f}, {-124, 14}, {52, 52});

    // Life bar under the lines: a dark frame, the bar itself left-aligned in it.
    Image* base = SceneUi::CreateImage("HPGauge", r, {0.5f, 0.5f}, {0, -40}, {236, 16}, {0.05f, 0.05f, 0.08f, 0.8f},
                                       UiSprites::RoundedRect(6));
    Image* bar = SceneUi::CreateImage("Bar", base->GetTransform(), {0, 0.5f}, {2, 0}, {232, 12}, {0.3f, 0.9f, 0.35f, 1},
                                      UiSprites::RoundedRect(5));
    bar->GetRectTransform()->SetPivot({0, 0.5f});
    plate.hpGauge = base->GetGameObject()->AddComponentWith<Gauge>([&](Gauge& g) {
        g._gaugeBase = base->GetRectTransform();
        g._gauge = bar->GetRectTransform();
    });
    ui->_gaugeImage = bar;

    // The chat balloon floats above the plate, hidden until someone speaks.
    Image* balloon = SceneUi::CreateImage("ChatBalloon", r, {0.5f, 0.5f}, {0, 92}, {300, 56}, {1, 1, 1, 0.94f},
                                          UiSprites::RoundedFrame(16, 3));
    plate.chatText = SceneUi::CreateText("Text", balloon->GetTransform(), {0.5f, 0.5f}, {0, 0}, {280, 48}, "", 22,
                                         {0.15f, 0.12f, 0.1f, 1});
    plate.chatBalloon = balloon->GetGameObject();
    plate.chatBalloon->SetActive(false);

    plate.ui = ui;
    return plate;
}

}  // namespace game
