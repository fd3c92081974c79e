// Replicas of other members' tanks following what their owners send, and how often the
// local tank sends.
#include <cmath>
#include <limits>

#include "engine/render/ParticleSystem.h"
#include "game/hud/PlayerUI.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;
using State = Player::eState;

TEST_F(TankFixture, SendIntervalGrowsWithTheDistanceToTheNearestTank)
{
    Frames(1);
    EXPECT_EQ(me->GetSendRPCTransformInterval(), 60) << "alone";
    Player* other = Replica(2);
    Vector3 at = me->GetTransform()->Position();
    // The interval is flat up to 20. The next rows fit 0.05 more per unit of distance: 0.125 + 10
    // x 0.05 = 0.625 at 30, and 0.125 + 30 x 0.05 = 1.625 at 50.
    struct Case {
        float distance, interval;
    } cases[] = {{5, 0.125f}, {20, 0.125f}, {30, 0.625f}, {50, 1.625f}, {60, 2.65625f}, {120, 9.609375f}, {200, 30}};
    for (const Case& c : cases) {
        // After a single frame the interval already matches the full distance sent, although a
        // replica needs many frames to drive that far.
        other->RPCUpdateTransform(Pack(at + Vector3{0, 0, c.distance}, 0));
        Frames(1);
        EXPECT_NEAR(me->GetSendRPCTransformInterval(), c.interval, 1e-3f) << c.distance;
    }
}

TEST_F(TankFixture, ReplicaFollowsItsTargetsWithinTheBlending)
{
    Player* other = Replica(2);
    // A join puts the replica on its position at once, where an update only sets a target to move
    // to. The 1600 is its rating, the 2 its kill count and the last value its safe zone flag.
    other->RPCJoinSync(Pack({10, 0, 10}, 0), 1600, 1000, 1000, 5, 6, 1, 4, 2, false);
    Frames(1);
    EXPECT_EQ(other->GetTransform()->Position(), Vector3(10, 0, 10));
    EXPECT_EQ(other->GetPlayerRate(), 1600);
    EXPECT_EQ(other->GetKillCount(), 2);
    EXPECT_FALSE(other->IsOnSafetyZone());

    // Within a frame's move it eases in by a fifth a frame, and snaps on once under 0.01.
    other->RPCUpdateTransform(Pack({10.02f, 0, 10}, 0));
    Frames(1);
    // A fifth of the 0.02 gap is 0.004.
    EXPECT_NEAR(other->GetPosition().x, 10.004f, 1e-4f);
    // Each frame leaves four fifths of the gap. After four frames 0.02 has shrunk to about 0.0082,
    // which is under 0.01, so the fifth frame snaps.
    Frames(3);
    EXPECT_LT(other->GetPosition().x, 10.02f);
    Frames(1);
    EXPECT_FLOAT_EQ(other->GetPosition().x, 10.02f);

    // Far behind, it closes in faster than its own speed and arrives.
    other->RPCUpdateTransform(Pack({20, 0, 10}, 90));
    Vector3 before = other->GetPosition();
    Frames(1);
    float first = (other->GetPosition() - before).Magnitude();
    // The plain speed is 4 a second, so half of one frame's move is about 0.067.
    EXPECT_GT(first, 4 * kFrame * 0.5f) << "half the new direction blended in the first frame";
    int frames = FramesUntil([&] { return (other->GetPosition() - Vector3{20, 0, 10}).Magnitude() < 0.01f; });
    ASSERT_GT(frames, 0);
    // At plain speed the 10 units would take 2.5 s, or 75 frames.
    EXPECT_LT(frames * kFrame, 10.0f / 4.0f) << "the 1 % catch-up beats the plain speed";
    EXPECT_NEAR(other->GetAngleY(), 90, 1e-3f);
    EXPECT_EQ(other->GetState(), State::Wait) << "a replica moves while it waits";
}

TEST_F(TankFixture, ReplicaTurnsAcrossTheSeamAtOnceAndEasesSmallTurns)
{
    Player* other = Replica(2);
    other->RPCJoinSync(Pack({10, 0, 10}, 350), 1500, 1000, 1000, 0, 0, 1, 4, 0, false);
    Frames(1);
    // A replica takes the sent heading as it moves onto the sent position.
    other->RPCUpdateTransform(Pack({10.02f, 0, 10}, 10));
    Frames(2);
    EXPECT_NEAR(other->GetTransform()->EulerAngles().y, 10, 0.1f) << "350 to 10: at once";

    other->RPCUpdateTransform(Pack({10.04f, 0, 10}, 40));
    Frames(2);
    float y = other->GetTransform()->EulerAngles().y;
    // The bounds lie half a degree inside both ends, so neither a turn that has not begun nor one
    // made at once can pass.
    EXPECT_GT(y, 10.5f);
    EXPECT_LT(y, 39.5f) << "10 to 40: eased";
    Frames(30);
    EXPECT_NEAR(other->GetTransform()->EulerAngles().y, 40, 0.1f);
}

TEST_F(TankFixture, ReplicaJumpsByItselfAndLandsAtTheSentHeight)
{
    Player* other = Replica(2);
    other->RPCJoinSync(Pack({6, 0, 6}, 0), 1500, 1000, 1000, 0, 0, 1, 4, 0, false);
    Frames(1);
    other->RPCJump();
    Frames(5);
    EXPECT_GT(other->GetPosition().y, 1.0f);
    EXPECT_EQ(other->GetState(), State::Jump);
    // The owner's landing message cuts the arc short: the tank stands at the sent height although
    // it was still in the air.
    other->RPCJumpEnd(Pack({6, 0.5f, 6}, 0));
    EXPECT_EQ(other->GetState(), State::Wait);
    EXPECT_FLOAT_EQ(other->GetPosition().y, 0.5f);
    // Left alone in the air, its own arc brings it down onto the floor.
    other->RPCUpdateTransform(Pack({6, 0, 6}, 0));
    other->RPCJump();
    int frames = FramesUntil([&] { return other->GetState() == State::Wait; });
    // A jump that ended at once would also leave the tank on the floor, so the time in the air is
    // checked too.
    EXPECT_GT(frames, 10);
    EXPECT_NEAR(other->GetPosition().y, 0, 1e-4f);
}

TEST_F(TankFixture, ReplicasSwitchCollisionAndParticlesByDistance)
{
    Player* other = Replica(2);
    Vector3 at = me->GetTransform()->Position();
    auto place = [&](float d) {
        // A join is used because it places the tank directly, while an update would leave it
        // driving for many frames.
        other->RPCJoinSync(Pack(at + Vector3{d, 0, 0}, 0), 1500, 1000, 1000, 0, 0, 1, 4, 0, false);
        Frames(2);
    };
    place(4);
    EXPECT_TRUE(other->_collisionParent->ActiveSelf());
    EXPECT_FALSE(me->_collisionParent->ActiveSelf()) << "the local tank has its controller";
    // The collision switches somewhere between 4 and 6, while the particles stay on until a point
    // between 6 and 81.
    place(6);
    EXPECT_FALSE(other->_collisionParent->ActiveSelf());
    EXPECT_TRUE(other->_moveParticle->GetGameObject()->ActiveSelf());
    place(81);
    EXPECT_FALSE(other->_moveParticle->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(other->_moveTurboParticle->GetGameObject()->ActiveSelf());
}

TEST_F(TankFixture, ADeadTanksPlateGoesWithItAndComesBackWithTheRespawn)
{
    Player* other = Replica(2);
    other->RPCJoinSync(Pack(me->GetTransform()->Position() + Vector3{4, 0, 0}, 0), 1500, 1000, 1000, 0, 0, 1, 4, 0, false);
    Frames(2);
    ASSERT_TRUE(other->_playerUI);
    EXPECT_TRUE(other->_playerUI->GetGameObject()->ActiveSelf());
    other->RPCDead();
    Frames(2);
    ASSERT_TRUE(other->IsDead());
    EXPECT_FALSE(other->_playerUI->GetGameObject()->ActiveSelf()) << "no plate floating over a tank that is gone";
    other->RPCRespawn(Pack(me->GetTransform()->Position() + Vector3{3, 0, 0}, 0));
    Frames(2);
    EXPECT_TRUE(other->_playerUI->GetGameObject()->ActiveSelf());
}
