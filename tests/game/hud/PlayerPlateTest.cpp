// The name plate's lines and its place between its tank and the camera.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/platform/ClientEngine.h"
#include "game/hud/Gauge.h"
#include "game/hud/PlayerUI.h"
#include "game/scenes/GameScenes.h"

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
