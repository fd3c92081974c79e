// Item boxes on one device: the offline room's local tank is the master.
#include "game/battle/BaseItem.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using Kind = ItemBoxManager::eItemBoxType;
using Odds = ItemBox::eBoxRespawnProbabilityType;
using Type = ItemManager::eItemType;

namespace {

struct ItemBoxTest : test::TankFixture {
    void SetUp() override
    {
        TankFixture::SetUp();
        // The boxes are hung under the parent name the manager uses, and before the manager is
        // made. A box added later wouldn't be there when the list is built.
        GameObject* parent = GameObject::Create(ItemBoxManager::t_itemBoxParentName);
        // This child takes index 0, which makes 1 to 3 the ids of the real boxes.
        GameObject::Create("NotABox", parent->GetTransform());
        for (int i = 0; i < 3; ++i) {
            GameObject* go = ObjectTemplates::Instantiate("ItemBox", parent->GetTransform());
            go->GetTransform()->SetPosition({-10.0f + 5 * i, 0, 12});
            go->GetTransform()->SetLocalScale({2, 2, 2});
        }
        for (const char* t : {"ItemManager", "ItemBoxManager", "EffectManager"}) ObjectTemplates::Instantiate(t);
        Frames(2);
        // Sounds from the setup are dropped so that each test counts from zero.
        audio->ClearPlays();
    }
    static ItemBox* Box(int id) { return ItemBoxManager::Instance()->GetItemBoxFromID(id); }
    static std::vector<BaseItem*> Items()
    {
        std::vector<BaseItem*> out;
        // Slots are visited in id order, so the first entry is the item in the lowest slot. The
        // iron box test relies on that to tell its two drops apart.
        for (int i = 0; i < ItemManager::t_maxItemNum; ++i)
            if (BaseItem* item = ItemManager::Instance()->GetItemFromID(i); item->GetGameObject()->ActiveSelf())
                out.push_back(item);
        return out;
    }
    static void ClearItems()
    {
        for (BaseItem* item : Items()) item->SetDisableItem(false);
    }
};

TEST_F(ItemBoxTest, BoxesAreTheParentsChildrenAndStartRolled)
{
    auto& list = ItemBoxManager::Instance()->GetItemBoxList();
    ASSERT_EQ(list.size(), 3u);
    // The id is the child index; the first child carries no box.
    EXPECT_EQ(list[0]->ItemBoxID(), 1);
    EXPECT_EQ(Box(1), list[0].Get());
    EXPECT_EQ(Box(3), list[2].Get());
    // 0 is the child without a box, 4 is past the last one and -1 is below the range; each gives
    // null.
    for (int bad : {0, 4, -1}) EXPECT_EQ(Box(bad), nullptr);
    for (auto& b : list) {
        EXPECT_FALSE(b->IsRespornWait());
        EXPECT_EQ(b->GetHP(), ItemBox::GetMaxHPFromType(b->GetItemBoxType()));
    }
    EXPECT_EQ(ItemBox::GetMaxHPFromType(static_cast<Kind>(7)), 1);
}

TEST_F(ItemBoxTest, LifeByKindAndWhatABreakLeaves)
{
    // The kinds rolled at the start are random, so tests that depend on one set it with Respawn.
    Box(1)->Respawn(Kind::Normal);
    Box(2)->Respawn(Kind::Gold);
    Box(1)->OnDamage(2, 1);
    EXPECT_TRUE(Box(1)->IsRespornWait());
    Frames(1);  // one sound of a kind per frame
    Box(2)->OnDamage(2, 1000);
    // The gold box stands after 1000 damage and breaks at 2000, while one point is enough for the
    // normal box.
    EXPECT_FALSE(Box(2)->IsRespornWait());
    // The normal box has already broken by now, so a count of 1 shows that a breaking hit doesn't
    // play the hit sound too.
    EXPECT_EQ(Played("BoxHit"), 1);
    Frames(1);
    Box(2)->OnDamage(2, 1000);
    EXPECT_TRUE(Box(2)->IsRespornWait());
    EXPECT_EQ(Played("BoxBreak"), 2);
    // A gold box always drops three, hopping in place around its floor's middle.
    auto items = Items();
    int fromGold = 0;
    // The normal box may have left an item of its own. The boxes stand 5 apart, so a radius of 1.5
    // counts just the drops of the gold one.
    for (BaseItem* item : items) fromGold += Vector3::Distance(item->GetLandingPosition(), Box(2)->GetGroundCenter()) < 1.5f;
    EXPECT_EQ(fromGold, 3);
    // Hidden, without collisions, and deaf to more hits.
    Frames(1);
    EXPECT_FALSE(Box(2)->GetGameObject()->GetTransform()->Find("Body")->GetGameObject()->ActiveSelf());
    Box(2)->OnDamage(2, 5000);
    EXPECT_EQ(Played("BoxBreak"), 2);
}

TEST_F(ItemBoxTest, TwoDropsOfAnIronBoxLandAcrossItsMiddle)
{
    Box(3)->Respawn(Kind::Iron);
    ClearItems();
    Box(3)->OnDamage(2, 1000);
    auto items = Items();
    ASSERT_EQ(items.size(), 2u);  // an iron box always drops
    const Vector3 c = Box(3)->GetGroundCenter();
    // The two drops land on opposite sides of the middle. The tolerance of 0.011 leaves room for
    // positions that are rounded to hundredths when an item is spawned.
    EXPECT_NEAR(Vector3::Distance(items[0]->GetLandingPosition(), c + Vector3{-0.5f, 0, 0.5f}), 0, 0.011f);
    EXPECT_NEAR(Vector3::Distance(items[1]->GetLandingPosition(), c + Vector3{0.5f, 0, -0.5f}), 0, 0.011f);
}

TEST_F(ItemBoxTest, DrawAndRespawnOdds)
{
    // With 4000 draws a share of 0.24 typically strays by about 0.007, so its margin of 0.03 is
    // more than four times that. Fewer draws would need wider margins to avoid chance failures.
    const int n = 4000;
    int none = 0, ironRare = 0, goldRare = 0, high = 0, normalGold = 0;
    auto rare = [](Type t) { return ItemManager::GetItemRare(t) == ItemInfo::eRare::Rare; };
    for (int i = 0; i < n; ++i) {
        none += ItemBox::GetRandomItemTypeFromBoxType(Kind::Normal) == Type::None;
        Type iron = ItemBox::GetRandomItemTypeFromBoxType(Kind::Iron);
        ASSERT_NE(iron, Type::None);
        ironRare += rare(iron);
        goldRare += rare(ItemBox::GetRandomItemTypeFromBoxType(Kind::Gold));
        // The high odds make a gold box twenty times as likely as the normal ones, 0.4 against
        // 0.02.
        high += ItemBoxManager::GetRandomItemBoxType(static_cast<int>(Odds::High)) == Kind::Gold;
        normalGold += ItemBoxManager::GetRandomItemBoxType(static_cast<int>(Odds::Normal)) == Kind::Gold;
    }
    EXPECT_NEAR(none / double(n), 0.24, 0.03);
    EXPECT_NEAR(ironRare / double(n), 0.03, 0.015);
    EXPECT_NEAR(goldRare / double(n), 0.5, 0.04);
    EXPECT_NEAR(high / double(n), 0.4, 0.04);
    EXPECT_NEAR(normalGold / double(n), 0.02, 0.012);
    // Values outside the known kinds and odds fall back to a fixed result and don't fail: a LifeUp
    // item here, a normal box below.
    EXPECT_EQ(ItemBox::GetRandomItemTypeFromBoxType(Kind::Max), Type::LifeUp);
    EXPECT_EQ(ItemBoxManager::GetRandomItemBoxType(9), Kind::Normal);
}

TEST_F(ItemBoxTest, ABrokenBoxDropsBackInAfterItsWait)
{
    ItemBox* box = Box(1);
    box->_respawnTime = 2;
    box->Respawn(Kind::Normal);
    box->OnDamage(2, 1);
    ASSERT_TRUE(box->IsRespornWait());
    // The limit of 120 frames is twice the wait, since 2 seconds are 60 frames.
    const int frames = FramesUntil([&] { return !box->IsRespornWait(); }, 120);
    EXPECT_NEAR(frames * kFrame, 2, 2 * kFrame);
    Transform* visuals = box->_meshParent->GetTransform();
    // The wait ends at the start of the drop, when the box is still almost without size.
    EXPECT_LT(visuals->LocalScale().x, 0.1f);
    Frames(14);  // half way down: half the size, a unit up
    EXPECT_NEAR(visuals->LocalScale().x, 0.5f, 0.05f);
    EXPECT_NEAR(visuals->LocalPosition().y, 1, 0.1f);
    Frames(20);
    // 34 frames in, the drop is over. The exact comparisons require it to end on the final values
    // and not just close to them.
    EXPECT_EQ(visuals->LocalScale(), Vector3::One());
    EXPECT_EQ(visuals->LocalPosition(), Vector3::Zero());
    EXPECT_EQ(box->GetHP(), box->GetMaxHP());
}

TEST_F(ItemBoxTest, ASyncCarriesTheTimeWaited)
{
    // The kind is random here, so the damage is large enough to break whichever was rolled.
    Box(1)->OnDamage(2, 100000);
    Frames(30);
    // Sent to this device itself: all hidden, the standing ones back, the waiting one's time kept.
    ItemBoxManager::Instance()->SyncItemBoxAll(me->GetRealtimePlayerID());
    EXPECT_TRUE(Box(1)->IsRespornWait());
    EXPECT_NEAR(Box(1)->GetStateTimer(), 1.0f, 0.02f);
    EXPECT_FALSE(Box(2)->IsRespornWait());
    // Two ids with one time don't match up, so the whole message is refused. The next one is well
    // formed but names a standing box, which a wait time must not hide.
    ItemBoxManager::Instance()->RPCSyncItemBoxWait({1, 2}, {500});
    ItemBoxManager::Instance()->RPCSyncItemBoxWait({2}, {500});
    EXPECT_NEAR(Box(1)->GetStateTimer(), 1.0f, 0.02f);
    EXPECT_FALSE(Box(2)->IsRespornWait());
}

TEST_F(ItemBoxTest, SyncShowsWhatStandsAndBadMessagesChangeNothing)
{
    auto* m = ItemBoxManager::Instance();
    // Ids and kinds are paired by position: box 1 gets kind 2 and box 3 gets kind 1. Box 2 isn't
    // named, so it goes into its wait.
    m->RPCSyncItemBox({1, 3}, {2, 1});
    EXPECT_EQ(Box(1)->GetItemBoxType(), Kind::Gold);
    EXPECT_TRUE(Box(2)->IsRespornWait());
    EXPECT_EQ(Box(3)->GetItemBoxType(), Kind::Iron);
    // Uneven, out of range, or one bad entry: nothing at all.
    m->RPCSyncItemBox({1, 2}, {1});
    m->RPCSyncItemBox({1, 0}, {1, 1});
    // The entry for box 1 is valid by itself, but kind 3 isn't. Box 1 staying gold shows that the
    // whole message is checked before any of it is applied.
    m->RPCSyncItemBox({1, 2}, {1, 3});
    m->RPCRespawnItemBox(2, -1);
    m->RPCRespawnItemBox(9, 0);
    m->RPCBreakItemBox(0);
    m->RPCBreakItemBoxForServer(-1);
    EXPECT_EQ(Box(1)->GetItemBoxType(), Kind::Gold);
    EXPECT_TRUE(Box(2)->IsRespornWait());
    EXPECT_FALSE(Box(3)->IsRespornWait());
    // A break the master already counted drops nothing more.
    ClearItems();
    // Box 2 is already waiting, so this late report finds nothing left to break.
    m->RPCBreakItemBoxForServer(2);
    EXPECT_TRUE(Items().empty());
}

}  // namespace
