#include "game/battle/SpawnPoint.h"

#include <gtest/gtest.h>

using namespace game;

namespace {
int First(int) { return 0; }
int Last(int count) { return count - 1; }
}  // namespace

TEST(SpawnPoint, APointAnotherTankStandsOnIsNeverChosen)
{
    struct Case {
        std::vector<Vector3> others;
        int (*pick)(int);
    };
    const Case cases[] = {
        {{}, First},
        {{{-3, 0, -3}}, First},              // the first grid point is taken: the next free one
        {{{2, 0, 2}}, Last},                 // and the last
        {{{-3, 0, -3}, {-3, 0, -2}, {-2, 0, -3}}, First},
        {{{0.2f, 5, 0.3f}}, Last},           // height does not matter
    };
    for (const Case& c : cases) {
        const Vector3 at = SpawnPoint::Choose(c.others, c.pick);
        EXPECT_FALSE(SpawnPoint::IsTaken(c.others, at)) << at.x << "," << at.z;
        EXPECT_GE(at.x, -3);
        EXPECT_LT(at.x, 3);
        EXPECT_EQ(at.y, 0);
    }
}

TEST(SpawnPoint, AFullGridGivesTheRoomiestPoint)
{
    // A tank on every point but a spread that leaves (2, 2) the farthest from its nearest.
    std::vector<Vector3> others;
    for (int x = -3; x < 3; ++x)
        for (int z = -3; z < 3; ++z)
            if (x < 1 || z < 1) others.push_back({float(x), 0, float(z)});
    others.push_back({1, 0, 1});
    const Vector3 at = SpawnPoint::Choose(others, First);
    EXPECT_EQ(at.x, 2);
    EXPECT_EQ(at.z, 2);
}
