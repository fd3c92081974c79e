// A tank's pickups on their own, with no scene: counted per kind up to the item's cap,
// unknown kinds refused, and what a death drops.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/ClientEngine.h"
#include "game/battle/ItemManager.h"
#include "game/battle/PlayerItems.h"

using namespace game;

TEST(PlayerItems, EachKindCountsUpToItsCapAndUnknownKindsAreRefused)
{
    PlayerItems items;
    const ItemType kinds[] = {ItemType::LifeUp, ItemType::TurboChargeUp, ItemType::ExAttackLaser};
    for (ItemType kind : kinds) {
        const int cap = ItemManager::GetItemMaxEffectNum(kind);
        ASSERT_GT(cap, 0);
        for (int i = 0; i < cap + 3; ++i) items.Add(kind);
        EXPECT_EQ(items.Count(kind), cap);
        EXPECT_TRUE(items.AtCap(kind));
    }
    EXPECT_EQ(items.Count(ItemType::AttackPowerUp), 0);
    EXPECT_FALSE(items.AtCap(ItemType::AttackPowerUp));
    for (ItemType bad : {ItemType::None, ItemType::Max, static_cast<ItemType>(99)}) {
        items.Add(bad);
        EXPECT_EQ(items.Count(bad), 0);
    }

    items.SetExItem(ItemType::ExAttackMine);
    EXPECT_EQ(items.ExItem(), ItemType::ExAttackMine);
    items.Clear();
    EXPECT_EQ(items.Count(ItemType::LifeUp), 0);
    EXPECT_EQ(items.ExItem(), ItemType::None);
}

TEST(PlayerItems, ADeathDropsSomeOfWhatWasPickedUpAndNoMoreThanTheBound)
{
    engine::ClientEngine engine;  // the random numbers are the engine's
    PlayerItems items;
    for (int i = 0; i < 10; ++i) items.Add(ItemType::LifeUp);
    for (int i = 0; i < 10; ++i) items.Add(ItemType::MoveSpeedUp);
    size_t total = 0;
    for (int round = 0; round < 50; ++round) {
        const std::vector<ItemType> drops = items.Drops(12);
        EXPECT_LE(drops.size(), 12u);
        for (ItemType kind : drops) EXPECT_TRUE(kind == ItemType::LifeUp || kind == ItemType::MoveSpeedUp);
        EXPECT_LE(std::count(drops.begin(), drops.end(), ItemType::LifeUp), 10);
        total += drops.size();
    }
    EXPECT_GT(total, 50u * 5) << "about half of the twenty stay";
    EXPECT_LT(total, 50u * 12);
    EXPECT_TRUE(PlayerItems().Drops(12).empty());
}
