// Pickups on the local tank, special weapons, and the items a dying tank drops.
#include <set>

#include "game/battle/BaseItem.h"
#include "game/battle/BaseShot.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;
using Item = ItemManager::eItemType;
using Shot = ShotManager::eShotType;

namespace {

// Applies a pickup as the item does: the effect, then the count.
bool Pick(Player* p, Item type)
{
    bool applied = false;
    switch (type) {
    case Item::LifeUp: applied = p->ApplyItemLifeUp(); break;
    case Item::AttackChargeUp: applied = p->ApplyItemAttackChargeUp(); break;
    case Item::MoveSpeedUp: applied = p->ApplyItemMoveSpeedUp(); break;
    default: applied = p->ApplyItemExAttack(type); break;
    }
    // The pickup is counted even when its effect was refused, so the effect and the count each
    // have to stop at their own limit.
    p->AddGetItemTypeToList(type);
    return applied;
}

// An ended shot can stay active while its trail fades, so the active check alone would also return
// spent shots.
std::vector<BaseShot*> Flying(Shot type)
{
    std::vector<BaseShot*> out;
    for (auto& go : ShotManager::Instance()->GetPool(type)->GetList())
        if (go && go->ActiveSelf())
            if (auto* s = go->GetComponent<BaseShot>(); s && !s->IsEndShot()) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(TankFixture, StatPickupsStopAtTheirCapAndLifeUpStillRefills)
{
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Pick(me, Item::LifeUp)) << i;
    EXPECT_EQ(me->GetMaxHP(), 2500);
    // The damage makes room first, since a refill at full life would not show.
    me->OnDamage(1, 500);
    EXPECT_FALSE(Pick(me, Item::LifeUp)) << "at the cap";
    EXPECT_EQ(me->GetMaxHP(), 2500);
    EXPECT_EQ(me->GetHP(), 2500) << "but the life is refilled";
    // Pick has recorded eleven by now, the refused one included, so the count itself stops at ten.
    EXPECT_EQ(me->GetItemCount(Item::LifeUp), 10);
    EXPECT_EQ(me->GetItemCount(Item::None), 0);

    // Two charge pickups: one shot per 2.5 s.
    Pick(me, Item::AttackChargeUp);
    Pick(me, Item::AttackChargeUp);
    // Two pickups take the rate from 1 to 1.2, and the plain 3 s recharge divided by 1.2 gives 2.5
    // s.
    EXPECT_NEAR(me->GetAttackChargeRate(), 1.2f, 1e-5f);
    me->RPCSetDisableSafezone();
    // One shot leaves three of four, so reaching four again times exactly one recharge.
    input->OnPushFireButton();
    int frames = FramesUntil([&] { return me->GetAttackCount() == 4; });
    EXPECT_NEAR(frames * kFrame, 2.5f, 1.5f * kFrame);

    // A new life resets every pickup.
    me->OnDamage(1, 5000);
    Frames(2);
    me->Respawn();
    EXPECT_EQ(me->GetMaxHP(), 1000);
    EXPECT_EQ(me->GetItemCount(Item::LifeUp), 0);
    EXPECT_EQ(me->GetCurrentExItem(), Item::None);
}

TEST_F(TankFixture, SpecialFireSendsEveryShotOfTheVolleyWithOneNumber)
{
    input->OnPushExAttackButton();
    Frames(1);
    EXPECT_EQ(Played("ButtonNG"), 0) << "no weapon: nothing at all";
    EXPECT_EQ(me->GetShotCount(), 0);

    Pick(me, Item::ExAttackTripleRocket);
    input->OnPushJumpButton();
    input->OnPushExAttackButton();
    EXPECT_EQ(Played("ButtonNG"), 1) << "not in the air";
    FramesUntil([&] { return me->GetState() == Player::eState::Wait; });

    input->OnPushExAttackButton();
    auto volley = Flying(Shot::TripleRocket);
    ASSERT_EQ(volley.size(), 3u);
    std::set<float> sides;
    for (BaseShot* s : volley) {
        EXPECT_EQ(s->GetShotID(), 0);
        // The x in the tank's own space gives the lane whichever way the tank faces. Rounding to
        // tenths lets the floats compare exactly, so 0.4998 becomes 0.5, and two shots in one lane
        // would leave fewer than three entries.
        sides.insert(std::round(me->GetTransform()->InverseTransformPoint(s->GetTransform()->Position()).x * 10) / 10);
    }
    EXPECT_EQ(sides, (std::set<float>{-0.5f, 0, 0.5f}));
    // The volley used number 0 and moved the counter on by one, not by three.
    EXPECT_EQ(me->GetShotCount(), 1);
    EXPECT_EQ(me->GetExAttackCount(), 0);
    EXPECT_EQ(Played("RocketShot"), 1) << "one sound a frame";
    EXPECT_GT(camera->_shakeTime, 0);
    EXPECT_EQ(me->GetCurrentExItem(), Item::ExAttackTripleRocket) << "the weapon stays";
    Frames(1);
    input->OnPushExAttackButton();
    // An accepted second volley would make six here.
    EXPECT_EQ(Flying(Shot::TripleRocket).size(), 3u) << "the special stock is empty";
    // It comes back one volley every twenty seconds.
    int frames = FramesUntil([&] { return me->GetExAttackCount() == 1; }, 30 * 25);
    EXPECT_NEAR(frames * kFrame, 20.0f, 2.5f * kFrame);

    // A normal shot is made on this device even with nobody near to send it to.
    input->OnPushFireButton();
    EXPECT_EQ(Flying(Shot::Normal).size(), 1u);
}

TEST_F(TankFixture, DyingTankDropsAboutHalfItsPickupsEvenlyRound)
{
    for (Item t : {Item::LifeUp, Item::AttackChargeUp, Item::MoveSpeedUp})
        for (int i = 0; i < 10; ++i) Pick(me, t);
    me->OnDamage(1, 99999);
    Frames(2);
    std::vector<float> angles;
    // Which IDs the drops received is not assumed, so the whole range is searched and inactive
    // items are passed over.
    for (int id = 0; id < ItemManager::t_maxItemNum; ++id)
        if (BaseItem* item = ItemManager::Instance()->GetItemFromID(id); item && item->GetGameObject()->ActiveSelf())
            angles.push_back(item->JumpAngle());
    // Thirty pickups, each kept at even odds: well over twelve, and twelve are dropped.
    ASSERT_EQ(angles.size(), 12u);
    // Twelve drops share the full circle, 360 / 12 = 30 degrees apart in ID order: 0, 30 and so on
    // up to 330.
    for (size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], 30.0f * float(i), 1e-3f);
}
