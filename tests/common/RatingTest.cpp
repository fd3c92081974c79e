#include "common/Rating.h"

#include <gtest/gtest.h>

using common::RateKill;

TEST(Rating, AKillMovesTheKillerFirstAndTheVictimAgainstTheRaisedRate)
{
    struct Case {
        int16_t killer, victim;
        int gain, loss;
        int16_t killerAfter, victimAfter;
    };
    const Case cases[] = {
        {1500, 1500, 16, 16, 1516, 1484},  // equal rates
        {1000, 1200, 24, 23, 1024, 1177},  // the victim loses against 1024, not 1000
        {1000, 1401, 0, 0, 1000, 1401},    // more than 400 apart: nothing either way
        {1401, 1000, 0, 0, 1401, 1000},
        {1500, 10, 0, 0, 1500, 10},
        {20, 5, 16, 15, 36, 0},            // a rate never goes below 0
        {32760, 32760, 16, 16, 32767, 32744},  // nor past the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.killer) + " kills " + std::to_string(c.victim));
        const common::KillRating k = RateKill(c.killer, c.victim);
        EXPECT_EQ(k.gain, c.gain);
        EXPECT_EQ(k.loss, c.loss);
        EXPECT_EQ(k.killerRate, c.killerAfter);
        EXPECT_EQ(k.victimRate, c.victimAfter);
    }
    EXPECT_EQ(common::SaturatedAdd(4294967290u, 26), 4294967295u);
}
