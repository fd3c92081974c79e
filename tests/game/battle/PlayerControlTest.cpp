// The local tank's steering arithmetic on its own, with no scene: the stick's step relative
// to the camera, and the stocks that fill up over time.
#include <gtest/gtest.h>

#include "game/battle/PlayerControl.h"

using namespace game;

TEST(PlayerControl, TheStickStepsAlongTheCamerasFlatFrontAndRight)
{
    const Vector3 front{0, -0.5f, 1}, right{1, 0.3f, 0};  // a camera looking down at the tank
    const float dt = 0.1f, speed = 3;
    Vector3 ahead = PlayerControl::MoveStep({0, 1, 0}, front, right, false, speed, 1.5f, dt);
    EXPECT_NEAR(ahead.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(ahead.y, 0) << "the step stays on the ground";
    EXPECT_FLOAT_EQ(ahead.z, 0.3f);
    Vector3 halfRight = PlayerControl::MoveStep({0.5f, 0, 0}, front, right, false, speed, 1.5f, dt);
    EXPECT_FLOAT_EQ(halfRight.x, 0.15f) << "a half-pushed stick is half the speed";
    Vector3 turbo = PlayerControl::MoveStep({0.5f, 0, 0}, front, right, true, speed, 1.5f, dt);
    EXPECT_FLOAT_EQ(turbo.x, 0.45f) << "under turbo the stick's length does not matter";
    EXPECT_TRUE(PlayerControl::MoveStep({0, 0, 0}, front, right, true, speed, 1.5f, dt) == Vector3::Zero());
}

TEST(PlayerControl, StocksFillOneAtATimeAndTurboRunsOut)
{
    auto count = SecureValues::Int(1), max = SecureValues::Int(3);
    auto timer = SecureValues::Float(0);
    int frames = 0;
    while (count->Value() < 3 && ++frames < 1000) PlayerControl::Recharge(*count, *max, *timer, 1.0f, 2.0f, 0.1f);
    EXPECT_EQ(frames, 10) << "two stocks at twice the speed: half a second each";
    PlayerControl::Recharge(*count, *max, *timer, 1.0f, 2.0f, 0.1f);
    EXPECT_EQ(count->Value(), 3);
    EXPECT_FLOAT_EQ(timer->Value(), 0) << "a full stock does not run its timer";
    count->SetValue(7);
    PlayerControl::Recharge(*count, *max, *timer, 1.0f, 2.0f, 0.1f);
    EXPECT_EQ(count->Value(), 3) << "a stock past its maximum is brought back to it";

    auto left = SecureValues::Float(0.25f), turboMax = SecureValues::Float(2);
    EXPECT_FALSE(PlayerControl::RunTurbo(*left, *turboMax, 1, true, 0.2f));
    EXPECT_NEAR(left->Value(), 0.05f, 1e-6);
    EXPECT_TRUE(PlayerControl::RunTurbo(*left, *turboMax, 1, true, 0.2f));
    EXPECT_FLOAT_EQ(left->Value(), 0);
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(PlayerControl::RunTurbo(*left, *turboMax, 1, false, 0.1f));
    EXPECT_FLOAT_EQ(left->Value(), 2) << "it fills up to its maximum and no further";
}

TEST(PlayerControl, ASpawnFillsTheStocksAndBothShotStocksFillAtTheAttackChargeRate)
{
    PlayerControl::Stocks stocks;
    stocks.Reset(1000, 4, 1, 5);
    EXPECT_EQ(stocks.attackPower->Value(), 1000);
    EXPECT_EQ(stocks.attackCount->Value(), 4) << "a spawn starts with full stocks";
    EXPECT_EQ(stocks.exAttackCount->Value(), 1);
    EXPECT_FLOAT_EQ(stocks.turboTime->Value(), 5);

    stocks.attackCount->SetValue(0);
    stocks.exAttackCount->SetValue(0);
    stocks.attackChargeRate->SetValue(2);
    for (int frame = 0; frame < 16; ++frame) EXPECT_FALSE(stocks.Run(3, 20, false, 0.1f));
    EXPECT_EQ(stocks.attackCount->Value(), 1) << "1.6 s at twice the speed fill a 3 s stock";
    EXPECT_NEAR(stocks.exAttackTimer->Value(), 3.2f, 1e-4) << "the special stock runs at the attack charge rate too";

    int frames = 0;
    while (!stocks.Run(3, 20, true, 0.5f) && ++frames < 100) {
    }
    EXPECT_EQ(frames, 10) << "five seconds of turbo last ten half seconds and run out in the next";
    EXPECT_FLOAT_EQ(stocks.turboTime->Value(), 0);
}
