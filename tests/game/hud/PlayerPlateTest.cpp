// The name plate's lines and its place between its tank and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/Gauge.h"
#include "game/hud/PlayerUI.h"
#include "game/scenes/PlayerPlateData.h"

using namespace game;

TEST(PlayerPlate, ShowsTheTanksLinesAndFacesTheCameraAboveIt)
{
    ClientEngine engine;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>();
    camGo->GetTransform()->SetPosition({0, 4, -8});
    camGo->GetTransform()->LookAt({0, 1, 0});
    GameObject* tank = GameObject::Create("Tank");
    tank->GetTransform()->SetPosition({3, 0, 2});

    PlayerPlate plate = BuildPlayerPlate(tank->GetTransform());
    ASSERT_TRUE(plate.ui && plate.hpGauge && plate.badgePos && plate.chatBalloon && plate.chatText);
    plate.ui->SetPlayerName("しろねこ");
    plate.ui->SetPlayerLoginID("pom01");
    plate.ui->SetPlayerRate(1700);
    plate.ui->SetHPGaugeColor({1, 0, 0, 1});
    EXPECT_EQ(plate.ui->_playerName->text, "しろねこ");
    EXPECT_EQ(plate.ui->_playerLoginID->text, "@pom01");
    EXPECT_EQ(plate.ui->_playerRate->text, "RATE 1700");
    EXPECT_EQ(plate.ui->_gaugeImage->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(plate.chatBalloon->ActiveSelf());

    engine.Step(1.0f / 30);
    Transform* t = plate.ui->GetTransform();
    Vector3 toCamera = (camGo->GetTransform()->Position() - Vector3{3, 0, 2}).Normalized();
    Vector3 expected = Vector3{3, 0, 2} + toCamera + plate.ui->GetComponent<PlayerUITransformer>()->_offset;
    EXPECT_NEAR((t->Position() - expected).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(t->Forward(), camGo->GetTransform()->Forward()), 1, 1e-4f) << "it takes the camera's turn";

    // The life bar follows the gauge's value.
    plate.hpGauge->SetParam(250, 1000);
    engine.Step(1.0f / 30);
    EXPECT_NEAR(plate.hpGauge->_gauge->Size().x, plate.hpGauge->_startSize.x * 0.25f, 1e-3f);
}

namespace {

// The plate's height on the screen in pixels, from the top and bottom edges of its rectangle.
float ScreenHeight(const Camera& cam, Transform* plate)
{
    float half = 0.5f * plate->GetGameObject()->GetComponent<RectTransform>()->SizeDelta().y * plate->LossyScale().y;
    Vector3 up = plate->Up() * half;
    return std::abs(cam.WorldToScreenPoint(plate->Position() + up).y - cam.WorldToScreenPoint(plate->Position() - up).y);
}

}  // namespace

TEST(PlayerPlate, ATankNearTheCameraGetsNoLargerPlateAndNoneRightUnderIt)
{
    ClientEngine engine;
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 55;
    // Where the follow camera stands behind a tank at the origin.
    camGo->GetTransform()->SetPosition({0, 4, -8});
    camGo->GetTransform()->LookAt({0, 0, 0});
    GameObject* tank = GameObject::Create("Tank");
    PlayerPlate plate = BuildPlayerPlate(tank->GetTransform());
    plate.ui->SetPlayerName("くろねこ");
    Transform* t = plate.ui->GetTransform();
    auto* canvas = plate.ui->GetComponent<Canvas>();
    auto drawn = [&] {
        auto order = engine.Get<UiSystem>()->DrawOrder();
        return std::find(order.begin(), order.end(), plate.ui->_playerName.Get()) != order.end();
    };
    auto at = [&](Vector3 p) {
        tank->GetTransform()->SetPosition(p);
        engine.Step(1.0f / 30);
        return ScreenHeight(*cam, t);
    };

    // The tank the camera follows, and one across the arena: far off, plates shrink.
    const float own = at({0, 0, 0});
    ASSERT_GT(own, 20);
    EXPECT_LT(at({0, 0, 14}), own * 0.6f);
    EXPECT_GT(at({0, 0, 14}), own * 0.45f) << "but less than with the distance alone";
    // Tanks a little farther, and nearer ones down to a few units from the lens, keep about
    // the followed tank's size.
    for (Vector3 p : {Vector3{2, 0, 3}, Vector3{0, 0, -2}, Vector3{1, 0, -4}, Vector3{-1, 0, -5}}) {
        float h = at(p);
        EXPECT_TRUE(drawn()) << p.z;
        EXPECT_LE(h, own * 1.05f) << "tank at z " << p.z;
        EXPECT_GE(h, own * 0.8f) << "tank at z " << p.z;
    }
    // Right under the camera the plate is not drawn; driving off brings it back at full size.
    at({0, 0, -8});
    EXPECT_FALSE(canvas->Enabled());
    EXPECT_FALSE(drawn());
    EXPECT_NEAR(at({0, 0, 0}), own, 0.01f * own);
    EXPECT_TRUE(canvas->Enabled());
    EXPECT_TRUE(drawn());
}
