// The local tank, steered by scripted sticks and buttons on one device.
#include <cmath>

#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;
using State = Player::eState;

namespace {

// Average ground speed over a second of steady driving.
float MeasuredSpeed(TankFixture& f, Vector3 stick, Vector3* direction = nullptr)
{
    f.input->_moveVec = stick;
    f.Frames(10);
    Vector3 a = f.me->GetTransform()->Position();
    f.Frames(30);
    Vector3 d = f.me->GetTransform()->Position() - a;
    d.y = 0;
    if (direction) *direction = d.Normalized();
    f.input->_moveVec = {};
    f.Frames(2);
    return d.Magnitude();
}

}  // namespace

TEST_F(TankFixture, DrivesRelativeToTheCameraAtStickAndTurboSpeeds)
{
    Vector3 dir;
    EXPECT_NEAR(MeasuredSpeed(*this, {0, 1, 0}, &dir), 4.0f, 0.05f);
    EXPECT_NEAR(dir.z, 1, 1e-3f) << "up on the stick is away from the camera";
    EXPECT_EQ(me->GetAngleY(), 0);
    EXPECT_NEAR(MeasuredSpeed(*this, {0.5f, 0, 0}, &dir), 2.0f, 0.05f) << "half a deflection, half the speed";
    EXPECT_NEAR(dir.x, 1, 1e-3f);
    EXPECT_NEAR(me->GetAngleY(), 90, 1e-3f);

    // Turbo: twice the full speed whatever the deflection.
    input->OnPushTurboButton();
    EXPECT_TRUE(me->IsTurbo());
    EXPECT_NEAR(MeasuredSpeed(*this, {-0.3f, 0, 0}, &dir), 8.0f, 0.1f);
    EXPECT_NEAR(dir.x, -1, 1e-3f);
    input->OnReleaseTurboButton();
    EXPECT_FALSE(me->IsTurbo());

    // With the camera turned a quarter round (standing on -x, looking along +x), up drives +x.
    camera->_targetAngleY = camera->_currentAngleY = Mathf::PI / 2;
    Frames(1);
    MeasuredSpeed(*this, {0, 1, 0}, &dir);
    EXPECT_NEAR(dir.x, 1, 1e-2f);
    EXPECT_NEAR(dir.z, 0, 1e-2f);
    EXPECT_EQ(me->GetState(), State::Wait) << "a released stick stops the tank";
}

TEST_F(TankFixture, JumpsAndLands)
{
    float floor = me->GetTransform()->Position().y;
    input->OnPushJumpButton();
    EXPECT_EQ(me->GetState(), State::Jump);
    float top = floor;
    int frames = FramesUntil([&] {
        top = std::max(top, me->GetTransform()->Position().y);
        return me->GetState() == State::Wait;
    });
    ASSERT_GT(frames, 0);
    // 0.3 a step twice (the step after the push skips gravity), then 0.02 less each step, at
    // fifty steps a second: 2.7 up and about 0.7 s aloft.
    EXPECT_NEAR(top - floor, 2.7f, 0.05f);
    EXPECT_NEAR(frames * kFrame, 0.7f, 0.1f);
    EXPECT_NEAR(me->GetTransform()->Position().y, floor, 0.05f);
    EXPECT_EQ(Played("NekoJump"), 1);

    // No jumping in the air.
    input->OnPushJumpButton();
    Frames(3);
    input->OnPushJumpButton();
    EXPECT_EQ(me->GetState(), State::Jump);
    EXPECT_EQ(Played("NekoJump"), 2);
}

TEST_F(TankFixture, FiringHoldsTheAttackStateForItsTimeAndCostsAShot)
{
    ASSERT_EQ(me->GetAttackCount(), 4);
    input->OnPushFireButton();
    EXPECT_EQ(me->GetState(), State::Attack);
    EXPECT_EQ(me->GetAttackCount(), 3);
    EXPECT_EQ(me->GetShotCount(), 1);
    EXPECT_EQ(Played("NekoShot"), 1);
    // The entry frame, then the frames whose summed time passes 0.26 s: 1 + 8.
    Frames(8);
    EXPECT_EQ(me->GetState(), State::Attack);
    Frames(1);
    EXPECT_EQ(me->GetState(), State::Wait);
}

TEST_F(TankFixture, ShotStocksRefillOneAtATime)
{
    for (int i = 0; i < 4; ++i) input->OnPushFireButton();
    EXPECT_EQ(me->GetAttackCount(), 0);
    int frames = FramesUntil([&] { return me->GetAttackCount() == 1; });
    EXPECT_NEAR(frames * kFrame, 3.0f, 1.5f * kFrame);
    frames = FramesUntil([&] { return me->GetAttackCount() == 2; });
    EXPECT_NEAR(frames * kFrame, 3.0f, 1.5f * kFrame);
    FramesUntil([&] { return me->GetAttackCount() == 4; });
    Frames(200);
    EXPECT_EQ(me->GetAttackCount(), 4) << "never past the limit";
    EXPECT_EQ(me->GetExAttackCount(), 1);
}

TEST_F(TankFixture, HeldTurboRunsOutOnceWithButtonNGAndRefills)
{
    input->OnPushTurboButton();
    ASSERT_TRUE(me->IsTurbo());
    int frames = FramesUntil([&] { return !me->IsTurbo(); });
    EXPECT_NEAR(frames * kFrame, 5.0f, 1.5f * kFrame);
    EXPECT_EQ(me->GetTurboTime(), 0);
    Frames(30);
    EXPECT_EQ(Played("ButtonNG"), 1);
    EXPECT_NEAR(me->GetTurboTime(), 1.0f, 0.05f) << "refills at one second a second";

    // Pushed again while empty it runs for one frame.
    Frames(1);
    while (me->GetTurboTime() > 0) {
        input->OnPushTurboButton();
        Frames(1);
    }
    EXPECT_FALSE(me->IsTurbo());
}

TEST_F(TankFixture, FireIsRefusedWithButtonNGInTheAirOnTheSafeZoneWithoutShotsAndWhenDead)
{
    auto refused = [&](const char* what) {
        Frames(1);  // an effect sounds once a frame
        int before = Played("ButtonNG");
        int stock = me->GetAttackCount();
        int16_t number = me->GetShotCount();
        input->OnPushFireButton();
        EXPECT_EQ(Played("ButtonNG"), before + 1) << what;
        EXPECT_EQ(me->GetAttackCount(), stock) << what;
        EXPECT_EQ(me->GetShotCount(), number) << what;
        EXPECT_EQ(Played("NekoShot"), 0) << what;
    };
    input->OnPushJumpButton();
    Frames(2);
    refused("jumping");
    FramesUntil([&] { return me->GetState() == State::Wait; });

    me->RPCSetEnableSafezone();
    refused("on the safe zone");
    me->RPCSetDisableSafezone();

    // Four shots empty the stock; the attack state does not block firing.
    for (int i = 0; i < 4; ++i) input->OnPushFireButton();
    ASSERT_EQ(me->GetAttackCount(), 0);
    audio->ClearPlays();
    refused("empty stock");

    me->RPCDead();
    Frames(1);
    FramesUntil([&] { return me->GetAttackCount() > 0; });
    refused("dead");
}

TEST_F(TankFixture, ShotNumbersWrapAfter9999AndPowersRollInTheirRange)
{
    for (int i = 0; i < 9999; ++i) me->AddShotCount();
    EXPECT_EQ(me->GetShotCount(), 9999);
    me->AddShotCount();
    EXPECT_EQ(me->GetShotCount(), 0);

    int lo = 100000, hi = -1;
    for (int i = 0; i < 3000; ++i) {
        int p = me->GetCalcAttackPower();
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_EQ(lo, 800);
    EXPECT_EQ(hi, 1000);
}
