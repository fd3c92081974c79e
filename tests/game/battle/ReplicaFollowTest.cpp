// A replica's follow steps and the owner's send interval on their own, with no scene.
#include <gtest/gtest.h>

#include "game/battle/ReplicaFollow.h"

using namespace game;

TEST(ReplicaFollow, TheSendIntervalGrowsWithTheDistanceToTheNearestTank)
{
    constexpr float kBase = 0.125f, kFull = 20, kSuitable = 50;
    struct Case {
        bool near;
        float length, interval;
    } cases[] = {
        {false, 0, 60},                          // nobody near: once a minute
        {true, 0, kBase},
        {true, 19.9f, kBase},
        {true, 20, kBase},                       // from the full-sync length on it grows
        {true, 40, kBase + 1},
        {true, 60, (kBase + 2) * 1.25f},         // past the suitable length
        {true, 110, (kBase + 4.5f) * 1.25f * 1.5f},
        {true, 160, (kBase + 7) * 1.25f * 1.5f * 2},
        {true, 1000, 30},                        // never past half a minute
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ReplicaFollow::SendInterval(kBase, c.near, c.length, kFull, kSuitable), c.interval)
            << c.near << " " << c.length;
}

TEST(ReplicaFollow, AWalkingReplicaReachesWhereItWasToldAndStops)
{
    Vector3 position{0, 0, 0}, lastMove{0, 0, 0};
    const Vector3 target{5, 1, 0};
    int frames = 0;
    ReplicaFollow::Step step = ReplicaFollow::Walk(position, lastMove, target, 3, 1.0f / 30);
    EXPECT_TRUE(step.moved);
    ASSERT_TRUE(step.turnAlong.has_value()) << "far off it turns along its way";
    EXPECT_GT(step.turnAlong->x, 0);
    EXPECT_FALSE(step.takeTargetAngle);
    while (step.moved && ++frames < 300) step = ReplicaFollow::Walk(position, lastMove, target, 3, 1.0f / 30);
    EXPECT_LT(frames, 300);
    EXPECT_TRUE(Vector3::Approximately(position, target));
    EXPECT_FALSE(ReplicaFollow::Walk(position, lastMove, target, 3, 1.0f / 30).moved) << "there: nothing to do";
}

TEST(ReplicaFollow, CloseByAStepEasesInAndTakesTheOwnersHeading)
{
    Vector3 position{0, 0, 0}, lastMove{1, 0, 0};
    const ReplicaFollow::Step step = ReplicaFollow::Walk(position, lastMove, {0.05f, 0, 0}, 3, 1.0f / 30);
    EXPECT_TRUE(step.moved);
    EXPECT_TRUE(step.takeTargetAngle);
    EXPECT_FALSE(step.turnAlong.has_value());
    EXPECT_FLOAT_EQ(position.x, 0.01f);

    Vector3 jumping{0, 4, 0};
    const ReplicaFollow::Step across = ReplicaFollow::Jump(jumping, {2, 0, 0}, 3, 0.1f);
    EXPECT_TRUE(across.turnAlong.has_value());
    EXPECT_FLOAT_EQ(jumping.y, 4) << "a jump's height is its own";
    EXPECT_FALSE(ReplicaFollow::Jump(jumping, {jumping.x, 9, jumping.z}, 3, 0.1f).moved);
}
