// Items on one device: the offline room's local tank is the master.
#include <set>

#include "game/battle/BaseItem.h"
#include "game/battle/ItemManager.h"
#include "game/hud/IngameNotification.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using Type = ItemManager::eItemType;

namespace {

struct ItemTest : test::TankFixture {
    IngameNotification* banner = nullptr;

    void SetUp() override
    {
        TankFixture::SetUp();
        for (const char* t : {"ShotManager", "ItemManager", "EffectManager"}) ObjectTemplates::Instantiate(t);
        // Held still, so that its queue shows what was announced.
        banner = GameObject::Create("Banner")->AddComponent<IngameNotification>();
        banner->SetEnabled(false);
        // The tank is parked at the origin and tests place their items some way off, so nothing is
        // picked up before a test wants it.
        me->SetForcePosAngle({0, 0, 0}, 0);
        Frames(2);
        audio->ClearPlays();
    }
    static BaseItem* Item(int id) { return ItemManager::Instance()->GetItemFromID(id); }
    static bool Standing(int id) { return Item(id)->GetGameObject()->ActiveSelf(); }
    // The queue is copied into a vector so that order and content can be compared in one go.
    std::vector<std::string> Notes() const { return {banner->_listNotificationStr.begin(), banner->_listNotificationStr.end()}; }
};

TEST_F(ItemTest, TableAndLists)
{
    EXPECT_EQ(ItemManager::GetItemName(Type::LifeUp), "ライフアップ");
    EXPECT_EQ(ItemManager::GetItemNotificationString(Type::TurboChargeUp), "ターボ回復速度増加アイテム ゲット！");
    EXPECT_EQ(ItemManager::GetItemNotificationString(Type::ExAttackMine), "EX攻撃 地雷ショット ゲット！");
    EXPECT_EQ(ItemManager::GetItemMaxEffectNum(Type::AttackCountUp), 10);
    EXPECT_EQ(ItemManager::GetItemMaxEffectNum(Type::ExAttackLaser), 1);
    // Both values lie outside the table and give harmless defaults: no info, common and a limit of
    // 0.
    for (Type bad : {Type::None, Type::Max}) {
        EXPECT_EQ(ItemManager::GetItemInfo(bad), nullptr);
        EXPECT_EQ(ItemManager::GetItemRare(bad), ItemInfo::eRare::Common);
        EXPECT_EQ(ItemManager::GetItemMaxEffectNum(bad), 0);
    }
    const auto& common = *ItemManager::GetCommonItemList();
    const auto& rare = *ItemManager::GetRareItemList();
    ASSERT_EQ(common.size(), 8u);
    ASSERT_EQ(rare.size(), 6u);
    EXPECT_EQ(common.front(), Type::LifeUp);
    EXPECT_EQ(rare.front(), Type::ExAttackRocket);
    EXPECT_EQ(rare.back(), Type::ExAttackBomb);
    std::set<Type> drawn;
    // With six rare items drawn evenly, missing one in 300 draws is practically impossible, so the
    // set comparison is stable.
    for (int i = 0; i < 300; ++i) drawn.insert(ItemManager::GetRandomRareItem());
    EXPECT_EQ(drawn, std::set<Type>(rare.begin(), rare.end()));
}

TEST_F(ItemTest, ItemsHopOutLandAndVanishAfterAMinute)
{
    // The last argument is the hop's heading. 90 points along +x and carries the item 2 units,
    // from 5 to 7, while -1 makes it hop in place.
    ItemManager::SpawnItem(Type::MoveSpeedUp, {5.004f, 0, 5}, 90);
    ItemManager::SpawnItem(Type::ExAttackBomb, {-5, 0, 5}, -1);
    ASSERT_TRUE(Standing(0) && Standing(1));
    EXPECT_EQ(Item(0)->GetState(), BaseItem::eState::Appear);
    Frames(15);  // half way: a unit up
    EXPECT_NEAR(Item(0)->GetPosition().y, 1, 0.01f);
    EXPECT_NEAR(Item(0)->GetPosition().x, 6, 0.05f);
    EXPECT_NEAR(Item(1)->GetPosition().x, -5, 1e-4f);
    // This makes 31 frames, one more than the 30 of the hop, so both items have settled.
    Frames(16);
    EXPECT_EQ(Item(0)->GetState(), BaseItem::eState::Main);
    EXPECT_NEAR(Vector3::Distance(Item(0)->GetPosition(), {7, 0, 5}), 0, 1e-4f);  // 5.004 arrives as 5.00
    EXPECT_NEAR(Vector3::Distance(Item(1)->GetPosition(), {-5, 0, 5}), 0, 1e-4f);
    EXPECT_EQ(ItemManager::GetActiveItemCount(), 2);
    // A minute after it appeared it is gone, without a pickup's flash or sound.
    ASSERT_GT(FramesUntil([] { return !Standing(0); }, 60 * 30), 0);
    // The timer can still be read after the item has vanished. It may overshoot the limit by a
    // frame or so, as it advances in whole frames.
    EXPECT_NEAR(Item(0)->GetDisableTimer(), BaseItem::t_disableTime, 2 * kFrame);
    EXPECT_EQ(Played("ItemGet"), 0);
}

TEST_F(ItemTest, NinetySixSlotsAndTheLowestFreeOneIsTaken)
{
    // One more item is spawned than there are slots; the last finds none free and is dropped
    // without disturbing the others.
    for (int i = 0; i < ItemManager::t_maxItemNum + 1; ++i) ItemManager::SpawnItem(Type::LifeUp, {20, 0, 20}, -1);
    EXPECT_EQ(ItemManager::GetActiveItemCount(), ItemManager::t_maxItemNum);
    EXPECT_EQ(ItemManager::Instance()->GetItemIDFromPool(), -1);
    // Slot 40 is freed before slot 3, so the next item landing in 3 shows that the lowest free
    // slot wins and not the one freed first.
    ItemManager::Instance()->RPCGetItem(40, 7);
    ItemManager::Instance()->RPCGetItem(3, 7);
    ItemManager::SpawnItem(Type::AttackPowerUp, {20, 0, 20}, -1);
    EXPECT_EQ(Item(3)->GetItemType(), Type::AttackPowerUp);
    EXPECT_FALSE(Standing(40));
    // Bad types make nothing.
    ItemManager::SpawnItem(Type::None, {20, 0, 20}, -1);
    ItemManager::SpawnItem(static_cast<Type>(14), {20, 0, 20}, -1);
    // Slot 40 is the one the next item would take, so its staying empty proves that neither bad
    // type made anything.
    EXPECT_FALSE(Standing(40));
}

TEST_F(ItemTest, DrivingOntoAnItemPicksItUpOnce)
{
    ItemManager::SpawnItem(Type::LifeChargeUp, {0, 0, 4}, -1);
    // The hop takes 30 frames; the tank is moved up only after the item has come to rest.
    Frames(31);
    const float rate = me->GetLifeChargeRate();
    me->SetForcePosAngle({0, 0, 3.8f}, 0);
    ASSERT_GT(FramesUntil([] { return !Standing(0); }, 10), 0);
    // The extra frames give a second pickup time to show itself. The counts below must still be 1.
    Frames(5);
    EXPECT_EQ(Played("ItemGet"), 1);
    EXPECT_NEAR(me->GetLifeChargeRate(), rate + 0.1f, 1e-5f);
    EXPECT_EQ(me->GetItemCount(Type::LifeChargeUp), 1);
    EXPECT_EQ(Notes(), std::vector<std::string>{"ライフ回復速度増加アイテム ゲット！"});
    // A pickup of what is gone, or of no slot, changes nothing.
    for (int16_t id : {0, -1, 96, 500}) ItemManager::Instance()->RPCGetItem(id, me->GetRealtimePlayerID());
    ItemManager::Instance()->RPCGetItemRequest(0, me->GetRealtimePlayerID());
    EXPECT_EQ(Played("ItemGet"), 1);
    EXPECT_EQ(me->GetItemCount(Type::LifeChargeUp), 1);
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(ItemTest, NotesSayWhenAStatIsAlreadyAtItsMaximum)
{
    // Ten is the limit for this item, so life is at its maximum from here on. Passing false keeps
    // these ten out of the notes, which are compared as a full list below.
    for (int i = 0; i < 10; ++i) BaseItem::ApplyItem(Type::LifeUp, me, false);
    const int maxHP = me->GetMaxHP();
    ItemManager::SpawnItem(Type::LifeUp, {9, 0, 9}, -1);
    ItemManager::SpawnItem(Type::ExAttackLaser, {9, 0, 9}, -1);
    ItemManager::SpawnItem(Type::ExAttackMine, {9, 0, 9}, -1);
    // Slots fill from the lowest, so ids 0, 1 and 2 are the three items in the order they were
    // spawned.
    for (int16_t id : {0, 1, 2}) ItemManager::GetItemRequest(id, me->GetRealtimePlayerID());
    EXPECT_EQ(me->GetMaxHP(), maxHP);
    EXPECT_EQ(me->GetHP(), maxHP);
    // Only one EX attack is held at a time: the mine picked up last has replaced the laser.
    EXPECT_EQ(me->GetCurrentExItem(), Type::ExAttackMine);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"ライフ最大値増加アイテム ゲット！\n(パラメーターは最大値です)",
                                                 "EX攻撃 レーザーショット ゲット！", "EX攻撃 地雷ショット ゲット！"}));
    // Only this device's own tank takes an effect; no type is no effect.
    Player* other = Replica(2);
    BaseItem::ApplyItem(Type::AttackPowerUp, other, true);
    BaseItem::ApplyItem(Type::None, me, true);
    BaseItem::ApplyItem(Type::LifeUp, nullptr, true);
    EXPECT_EQ(other->GetItemCount(Type::AttackPowerUp), 0);
    // Notes were asked for in all three calls, yet none was added.
    EXPECT_EQ(Notes().size(), 3u);
}

TEST_F(ItemTest, OthersPickupsShowOnTheirTankUpToTheMaximum)
{
    Player* other = Replica(2);
    const int maxHP = other->GetMaxHP();
    const float speed = other->GetMoveSpeed();
    for (int i = 0; i < 12; ++i) {
        ItemManager::SpawnItem(i % 2 ? Type::LifeUp : Type::MoveSpeedUp, {9, 0, 9}, -1);
        // Each pickup frees slot 0 before the next spawn, so the same id serves the whole loop.
        // Twelve rounds give six items of each kind.
        ItemManager::Instance()->RPCGetItem(0, 2);
    }
    ItemManager::SpawnItem(Type::AttackCountUp, {9, 0, 9}, -1);
    ItemManager::Instance()->RPCGetItem(0, 2);
    EXPECT_EQ(other->GetMaxHP(), maxHP + 6 * 150);
    EXPECT_NEAR(other->GetMoveSpeed(), speed + 6 * 0.2f, 1e-4f);
    // Unlike life and speed, this kind leaves no mark on another player's tank.
    EXPECT_EQ(other->GetItemCount(Type::AttackCountUp), 0);
    for (int i = 0; i < 6; ++i) {
        ItemManager::SpawnItem(Type::LifeUp, {9, 0, 9}, -1);
        ItemManager::Instance()->RPCGetItem(0, 2);
    }
    // Six more make twelve life items in all, but the gain stops at ten of them, 10 x 150.
    EXPECT_EQ(other->GetMaxHP(), maxHP + 10 * 150);
    EXPECT_TRUE(Notes().empty());
}

}  // namespace
