#include "common/RankingPlaces.h"

#include <gtest/gtest.h>

#include "common/MilitaryRanks.h"

TEST(RankingPlaces, EqualValuesShareAPlaceAndTheCutKeepsEveryTieOnTheLastPlace)
{
    struct Case {
        std::vector<int64_t> values;
        int lastPlace;
        std::vector<int> places;
    };
    const Case cases[] = {
        {{}, 50, {}},
        {{9}, 50, {1}},
        {{9, 7, 7, 5}, 50, {1, 2, 2, 3}},
        {{9, 7, 7, 5, 5, 3}, 3, {1, 2, 2, 3, 3}},
        {{9, 8, 7}, 2, {1, 2}},
        {{-1, -1, -2}, 50, {1, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(common::RankingPlaces(c.values, c.lastPlace), c.places);
}

TEST(MilitaryRanks, KillsChooseTheRankAndTheTopOneAlsoNeedsTheRating)
{
    EXPECT_STREQ(common::MilitaryRankName(common::MilitaryRank(0, 1500)), "駆け出し兵");
    EXPECT_STREQ(common::MilitaryRankName(common::MilitaryRank(19, 1500)), "駆け出し兵");
    EXPECT_STREQ(common::MilitaryRankName(common::MilitaryRank(20, 1500)), "二等兵");
    EXPECT_STREQ(common::MilitaryRankName(common::MilitaryRank(40000, 2099)), "大将");
    EXPECT_STREQ(common::MilitaryRankName(common::MilitaryRank(40000, 2100)), "元帥大将");
    EXPECT_STREQ(common::MilitaryRankName(-1), "駆け出し兵");
}
