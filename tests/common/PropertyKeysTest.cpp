#include "common/PropertyKeys.h"

#include <gtest/gtest.h>

// The keys and value types are what every client already sends and reads: they must not move.
TEST(PropertyKeys, EachWritesItsLetterAndTypeAndReadsOnlyThatType)
{
    using namespace common::property;
    const common::PropertyMap room{PropertyEntry(kRoomPassword, "*"), PropertyEntry(kRoomMaxRate, -1),
                                   PropertyEntry(kRoomChannel, 3)};
    EXPECT_EQ(room, (common::PropertyMap{{"p", std::string("*")}, {"r", int32_t(-1)}, {"c", int32_t(3)}}));
    const common::PropertyMap player{PropertyEntry(kPlayerLoginId, "neko01"), PropertyEntry(kPlayerName, "たま"),
                                     PropertyEntry(kPlayerCharacter, 2),      PropertyEntry(kPlayerRate, 1500),
                                     PropertyEntry(kPlayerWins, 7),           PropertyEntry(kPlayerLosses, 4)};
    EXPECT_EQ(player, (common::PropertyMap{{"l", std::string("neko01")}, {"n", std::string("たま")},
                                           {"c", int16_t(2)}, {"r", int16_t(1500)}, {"w", int32_t(7)},
                                           {"m", int32_t(4)}}));

    ASSERT_NE(common::FindProperty(player, kPlayerRate), nullptr);
    EXPECT_EQ(*common::FindProperty(player, kPlayerRate), 1500);
    // The same letter on a room holds another type: a member's rate is not a room's limit.
    EXPECT_EQ(common::FindProperty(player, kRoomMaxRate), nullptr);
    EXPECT_EQ(common::FindProperty(room, kPlayerName), nullptr);
}
