// The kill ranking's lines: places shared by equal counts, five lines at most, the local
// player's own line and its remembered place.
#include <gtest/gtest.h>

#include "game/hud/IngameRanking.h"

using namespace game;
using Line = IngameRanking::Line;

TEST(IngameRanking, EqualKillsSharePlacesAndTheLocalPlayerHasItsOwnLine)
{
    IngameRanking::t_currentMyRank = 0;
    const Line me{2, "たま@tama", true};
    std::string text = IngameRanking::BuildText({{4, "a@1", false}, me, {4, "b@2", false}}, &me);
    EXPECT_EQ(text,
              "#1     4KILL a@1\n"
              "#1     4KILL b@2\n"
              "#2     2KILL たま@tama\n"
              "YOU    2KILL たま@tama");
    EXPECT_EQ(IngameRanking::GetCurrentMyRank(), 2);

    // Two-digit counts and places; only five lines; a local player below them keeps the
    // place it last had.
    std::vector<Line> many;
    for (int k : {1, 12, 7, 12, 3, 9, 0}) many.push_back({k, "p" + std::to_string(k), false});
    const Line low{0, "me@0", true};
    many.push_back(low);
    text = IngameRanking::BuildText(many, &low);
    EXPECT_EQ(text,
              "#1    12KILL p12\n"
              "#1    12KILL p12\n"
              "#2     9KILL p9\n"
              "#3     7KILL p7\n"
              "#4     3KILL p3\n"
              "YOU    0KILL me@0");
    EXPECT_EQ(IngameRanking::GetCurrentMyRank(), 2);

    // No local tank: no YOU line.
    EXPECT_EQ(IngameRanking::BuildText({{1, "x@1", false}}, nullptr), "#1     1KILL x@1\n");
}
