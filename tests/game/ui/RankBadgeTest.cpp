// Rank badges by kills and rating, name colours by rating, and the player card's texts,
// with the real badge template.
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/platform/ClientEngine.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankBadge.h"
#include "game/ui/SceneUi.h"

using namespace game;
using BT = RankBadge::BadgeType;
using GT = TextGradation::eGradationType;

// Walks a table of kills and ratings. Each row checks the static lookups first, then builds a real
// badge, runs one frame and compares its picture and glitter with the rank the lookup gave.
TEST(RankBadge, EveryThresholdGivesItsRankTextAndPictureGlitterOnlyForTheTop)
{
    ClientEngine engine;
    RegisterGameScenes();
    Transform* canvas = SceneUi::CreateCanvas("Canvas")->GetTransform();
    struct Case {
        uint32_t kills;
        int16_t rate;
        BT rank;
        const char* text;
    };
    // Rows sit on the lowest kill count of each rank, with some just below: 19 kills is still
    // Iron00 and 20 is Iron01. Rating matters only at the top: 39999 kills with rate 2500 stays
    // Gold02, while 40000 kills gives Gold03 at 2099 and Gold04 at 2100. The last row is above
    // 2147483647, so kills must be compared as unsigned numbers.
    const Case cases[] = {
        {0, 1500, BT::Iron00, "駆け出し兵"},     {19, 1500, BT::Iron00, "駆け出し兵"},
        {20, 1500, BT::Iron01, "二等兵"},        {40, 1500, BT::Iron02, "一等兵"},
        {60, 1500, BT::Iron03, "上等兵"},        {100, 1500, BT::Iron04, "兵長"},
        {200, 1500, BT::Iron05, "伍長"},         {300, 1500, BT::Iron06, "軍曹"},
        {400, 1500, BT::Iron07, "曹長"},         {600, 1500, BT::Blonze00, "准尉"},
        {800, 1500, BT::Blonze01, "少尉"},       {1000, 1500, BT::Blonze02, "中尉"},
        {1200, 1500, BT::Blonze03, "大尉"},      {1500, 1500, BT::Silver00, "准佐"},
        {2000, 1500, BT::Silver01, "少佐"},      {3000, 1500, BT::Silver02, "中佐"},
        {5000, 1500, BT::Silver03, "大佐"},      {10000, 1500, BT::Gold00, "准将"},
        {20000, 1500, BT::Gold01, "少将"},       {30000, 1500, BT::Gold02, "中将"},
        {39999, 2500, BT::Gold02, "中将"},       {40000, 2099, BT::Gold03, "大将"},
        {40000, 2100, BT::Gold04, "元帥大将"},   {4000000000u, 2100, BT::Gold04, "元帥大将"},
    };
    // One entry for each rank: eight Iron, four Blonze, four Silver and five Gold make 21. A rank
    // added to the table needs its own row above.
    ASSERT_EQ(RankBadge::t_rankPoints.size(), 21u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kills) + " kills, rate " + std::to_string(c.rate));
        EXPECT_EQ(RankBadge::GetRankFromPoint(c.kills, c.rate), c.rank);
        EXPECT_EQ(RankBadge::GetRankString(c.kills, c.rate), c.text);
        // Every row gets a new parent, destroyed at the end of the loop together with its badge,
        // so no badge from an earlier row stays around.
        RectTransform* place = SceneUi::CreateRect("Place", canvas, {0.5f, 0.5f}, {0, 0}, {60, 60});
        RankBadge* badge = RankBadge::CreateAt(place->GetTransform(), c.kills, c.rate);
        ASSERT_NE(badge, nullptr);
        engine.Step(1.0f / 30);
        // The rank's enum value is used as the index, so the sprites must stay in the same order
        // as BadgeType.
        EXPECT_EQ(badge->_badgeImage->sprite, badge->_badgeSprites[static_cast<size_t>(c.rank)]);
        EXPECT_EQ(badge->_particle->ActiveSelf(), c.rank == BT::Gold04);
        Object::Destroy(place->GetGameObject());
    }
    // Values past either end of the enum fall back to the lowest rank's text and don't read
    // outside the table.
    EXPECT_EQ(RankBadge::GetRankString(BT::MAX), "駆け出し兵");
    EXPECT_EQ(RankBadge::GetRankString(static_cast<BT>(-1)), "駆け出し兵");
}

// One label is recoloured row after row, so each call must overwrite all the colours left by the
// previous rating.
TEST(TextGradation, NameColoursFollowTheRatingRanges)
{
    struct Case {
        int16_t rate;
        GT type;
        Color top, bottom, outline;
    };
    // Lower bounds are inclusive: 1599 is White and 1600 is Blue. From there each type spans 100
    // points up to 2100, where Parple begins and runs on to 32767, the largest int16_t.
    const Case cases[] = {
        {0, GT::White, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.125f, 0.125f, 0.125f, 1}},
        {1599, GT::White, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.125f, 0.125f, 0.125f, 1}},
        {1600, GT::Blue, {1, 1, 1, 1}, {0, 0.75f, 1, 1}, {0, 0, 0.5f, 1}},
        {1700, GT::Red, {1, 1, 1, 1}, {1, 0, 0, 1}, {0.5f, 0, 0, 1}},
        {1800, GT::Copper, {1, 0.6f, 0, 1}, {0.5625f, 0.1875f, 0, 1}, {0.1875f, 0.0625f, 0, 1}},
        {1900, GT::Silver, {1, 1, 1, 1}, {0.375f, 0.5f, 0.5f, 1}, {0.2f, 0.3f, 0.3f, 1}},
        {1999, GT::Silver, {1, 1, 1, 1}, {0.375f, 0.5f, 0.5f, 1}, {0.2f, 0.3f, 0.3f, 1}},
        {2000, GT::Gold, {1, 1, 0, 1}, {1, 0.75f, 0, 1}, {0.5f, 0.25f, 0, 1}},
        {2100, GT::Parple, {1, 0, 1, 1}, {0.375f, 0, 1, 1}, {0, 0, 0.5f, 1}},
        {32767, GT::Parple, {1, 0, 1, 1}, {0.375f, 0, 1, 1}, {0, 0, 0.5f, 1}},
    };
    ClientEngine engine;
    auto* text = SceneUi::CreateText("Name", SceneUi::CreateCanvas("Canvas")->GetTransform(), {0.5f, 0.5f}, {0, 0},
                                     {300, 40}, "たま", 30, Color::White());
    TextGradation* g = TextGradation::Attach(text);
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate));
        EXPECT_EQ(RankBadge::GetGradationTypeFromRate(c.rate), c.type);
        // The colours are read back with no frame in between, so SetColor has to write to the
        // gradient and the outline at once.
        g->SetColor(RankBadge::GetGradationTypeFromRate(c.rate));
        EXPECT_EQ(g->_gradation->colorTop, c.top);
        EXPECT_EQ(g->_gradation->colorBottom, c.bottom);
        EXPECT_EQ(g->_outLine->effectColor, c.outline);
    }
    // MAX paints as White.
    EXPECT_EQ(TextGradation::GetColors(GT::MAX).outline, (Color{0.125f, 0.125f, 0.125f, 1}));
}

TEST(PopupPlayerInfo, RatioAndRankingTexts)
{
    EXPECT_EQ(PopupPlayerInfo::InfoText(7, 0, 1500), "RATE 1500\nKILL 7\nDEAD 0\nK/D  -");
    EXPECT_EQ(PopupPlayerInfo::InfoText(7, 3, 1612), "RATE 1612\nKILL 7\nDEAD 3\nK/D  2.33");
    EXPECT_EQ(PopupPlayerInfo::InfoText(1, 3, 1500), "RATE 1500\nKILL 1\nDEAD 3\nK/D  0.33");
    // -1 stands for a player outside the ranking and gets its own words. Other places print as
    // given, so 3 is shown as 3 and must not be counted from zero.
    EXPECT_EQ(PopupPlayerInfo::RankingText("レートランキング", -1), "レートランキング : 圏外");
    EXPECT_EQ(PopupPlayerInfo::RankingText("キル数ランキング", 3), "キル数ランキング : 暫定 3位");
}
