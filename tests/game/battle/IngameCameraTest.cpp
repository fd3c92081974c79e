// The follow camera: orbit, height floor, shake and distance sound.
#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;

TEST_F(TankFixture, CameraFollowsFromBehindAndOrbitsUnderTheSubStick)
{
    Vector3 t = me->GetTransform()->Position();
    Vector3 c = camera->GetTransform()->Position();
    EXPECT_NEAR(c.x, t.x, 1e-3f);
    EXPECT_NEAR(c.y, t.y + 4, 1e-3f);
    EXPECT_NEAR(c.z, t.z - 8, 1e-3f);
    // The camera sits 4 up and 8 back, which is sqrt(16 + 64) = sqrt(80) from the tank. Looking
    // along that line gives a forward part of 8 / sqrt(80), about 0.894.
    EXPECT_NEAR(camera->GetFront().z, 8 / std::sqrt(80.0f), 1e-3f);

    input->_moveVecSub = {1, 0, 0};
    Frames(30);
    input->_moveVecSub = {};
    EXPECT_NEAR(camera->_targetAngleY, 3, 1e-3f) << "three radians in a second";
    // The stick is already released, so the target angle stands still and the gap can shrink only
    // by easing. One frame closes 30 percent of it and leaves 0.7.
    float gap = camera->_targetAngleY - camera->_currentAngleY;
    Frames(1);
    EXPECT_NEAR(camera->_targetAngleY - camera->_currentAngleY, gap * 0.7f, 1e-4f);

    // A tank low down still leaves the camera at world height 3 at least.
    IngameCamera::InitCamera();
    // At -2.5 the usual offset would put the camera at 1.5, well under the height floor.
    me->SetForcePosAngle({0, -2.5f, 0}, 0);
    Frames(1);
    EXPECT_NEAR(camera->GetTransform()->Position().y, 3, 0.01f);
}

TEST_F(TankFixture, CameraShakeFallsOffWithDistanceAndLengthZeroNeverShakes)
{
    IngameCamera::SetCameraShake(10, 0.3f, 0, camera->GetTransform()->Position());
    for (int i = 0; i < 10; ++i) {
        Vector3 before = me->GetTransform()->Position() + Vector3{0, 4, -8};
        Frames(1);
        EXPECT_NEAR((camera->GetTransform()->Position() - before).Magnitude(), 0, 1e-3f);
    }
    // 25 units away with length 50: at most half the power on each axis.
    Vector3 base = camera->GetTransform()->Position();
    // The falloff is linear: 1 - 25 / 50 = 0.5, and 0.5 x 0.3 gives the 0.15 limit checked below.
    // The lower bound of 0.05 makes sure that a shake happened at all.
    IngameCamera::SetCameraShake(10, 0.3f, 50, base + Vector3{25, 0, 0});
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        Vector3 d = camera->GetTransform()->Position() - base;
        most = std::max({most, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    }
    EXPECT_GT(most, 0.05f);
    EXPECT_LE(most, 0.15f + 1e-3f);
}

TEST(IngameCamera, SoundVolumeByDistance)
{
    EXPECT_FLOAT_EQ(IngameCamera::VolumeAtDistance(0), 1);
    EXPECT_FLOAT_EQ(IngameCamera::VolumeAtDistance(10), 0.8f);
    EXPECT_FLOAT_EQ(IngameCamera::VolumeAtDistance(45), 0.2f);
    EXPECT_FLOAT_EQ(IngameCamera::VolumeAtDistance(50), 0);
    EXPECT_EQ(IngameCamera::GetCameraPos(), Vector3::Zero()) << "no camera, no engine";
}
