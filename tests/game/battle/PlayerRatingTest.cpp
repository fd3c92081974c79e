// The tank's record and rating on their own, with no scene: kills, deaths and the rating
// rule's steps on the sent rate, the record's rate and its points.
#include <gtest/gtest.h>

#include "game/battle/PlayerRating.h"

using namespace game;

TEST(PlayerRating, KillsAndDeathsMoveTheRatesAndTheRecord)
{
    struct Case {
        int16_t own, other;
        int rateAfterWin, pointsAfterWin;    // after beating other
        int rateAfterLoss, pointsAfterLoss;  // after losing to other instead
    } cases[] = {
        {1000, 1200, 1024, 34, 992, 5},          // the step grows and shrinks with the difference
        {1500, 1500, 1516, 26, 1484, 5},
        {1000, 1401, 1000, 10, 1000, 5},         // more than 400 apart: no step, points still move
        {20, 2000, 20, 10, 20, 5},
        {10, 20, 10 + 16, 26, 0, 5},             // a rate never goes below 0
        {32760, 32760, 32767, 26, 32760 - 16, 5},  // nor past its 16-bit field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " against " + std::to_string(c.other));
        PlayerRating win;
        win.SetRecord("ねこ", "neko1", c.own, 3, 4);
        win.WinAgainst(c.other);
        EXPECT_EQ(win.SentRate(), c.rateAfterWin);
        EXPECT_EQ(win.Record()->rate, c.rateAfterWin);
        EXPECT_EQ(win.Record()->player_point, static_cast<uint32_t>(c.pointsAfterWin));

        PlayerRating loss;
        loss.SetRecord("ねこ", "neko1", c.own, 3, 4);
        loss.LoseTo(c.other);
        EXPECT_EQ(loss.SentRate(), c.rateAfterLoss);
        EXPECT_EQ(loss.Record()->rate, c.rateAfterLoss);
        EXPECT_EQ(loss.Record()->player_point, static_cast<uint32_t>(c.pointsAfterLoss));
    }
}

TEST(PlayerRating, CountsAndASharedRecord)
{
    PlayerRating rating;
    rating.SetRecord("ねこ", "neko1", 1500, 7, 2);
    EXPECT_EQ(rating.Record()->nickname, "ねこ");
    EXPECT_EQ(rating.Record()->player_id, "neko1");
    rating.AddKill();
    rating.AddKill();
    rating.AddDeath();
    EXPECT_EQ(rating.KillCount(), 2);
    EXPECT_EQ(rating.Record()->wincount, 9u);
    EXPECT_EQ(rating.Record()->losecount, 3u);
    rating.SetKillCount(0);
    EXPECT_EQ(rating.Record()->wincount, 9u) << "a respawn clears the kills, not the record";

    // The local tank writes into the logged-in user's own record.
    auto user = std::make_shared<UserData>();
    user->wincount = UINT32_MAX;
    rating.UseRecord(user);
    rating.AddKill();
    EXPECT_EQ(user->wincount, UINT32_MAX) << "counts saturate";
    EXPECT_EQ(rating.Record(), user);
}
