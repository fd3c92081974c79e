// Shots against tanks on one device: the offline room's local tank and a replica.
#include "game/battle/BaseShot.h"
#include "game/battle/ShotManager.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using Type = ShotManager::eShotType;

namespace {

struct ShotHitTest : test::TankFixture {
    void SetUp() override
    {
        TankFixture::SetUp();
        ObjectTemplates::Instantiate("ShotManager");
        ObjectTemplates::Instantiate("EffectManager");
        me->SetForcePosAngle({0, 0, 0}, 0);
        Frames(2);
        audio->ClearPlays();
    }
    BaseShot* Fire(Type type, Vector3 pos, Vector3 dir, int16_t owner, int id = 1, int16_t power = 800)
    {
        ShotManager::SetShot(owner, id, type, pos, dir, power);
        return ShotManager::GetShotFromID(owner, id, type);
    }
    // Hit once for `power`; the tank heals at most one point a frame afterwards.
    void ExpectLost(int before, int power, int framesSince = 10)
    {
        EXPECT_GE(me->GetHP(), before - power);
        EXPECT_LE(me->GetHP(), before - power + framesSince);
    }
    // Frames until the shot has passed z = 3 or ended.
    void FlyPast(BaseShot* s)
    {
        FramesUntil([&] { return s->IsEndShot() || s->GetPosition().z > 3; }, 90);
    }
};

TEST_F(ShotHitTest, AHitCostsTheLocalTankOnceAndEndsTheShot)
{
    const int hp = me->GetHP();
    BaseShot* shell = Fire(Type::Normal, {0, 0.6f, -4}, {0, 0, 1}, 2);
    FlyPast(shell);
    EXPECT_TRUE(shell->IsEndShot());
    EXPECT_LT(shell->GetPosition().z, 0.5f);
    ExpectLost(hp, shell->GetAttackPower());
    EXPECT_EQ(me->GetLastAttackerRealtimePlayerID(), 2);
    EXPECT_EQ(Played("Damage"), 1);
    EXPECT_EQ(Played("ShotBreak"), 1);
}

TEST_F(ShotHitTest, OwnShotsAndShotsAtReplicasHurtNobodyHere)
{
    const int hp = me->GetHP();
    BaseShot* own = Fire(Type::Normal, {0, 0.6f, -4}, {0, 0, 1}, me->GetRealtimePlayerID());
    FlyPast(own);
    EXPECT_FALSE(own->IsEndShot());
    EXPECT_EQ(me->GetHP(), hp);

    // A replica's hits are judged on its owner's device: the shot flies through it here.
    Player* other = Replica(2);
    other->SetForcePosAngle({6, 0, 0}, 0);
    other->RPCUpdateTransform(Pack({6, 0, 0}, 0));
    const int otherHp = other->GetHP();
    BaseShot* atOther = Fire(Type::Normal, {6, 0.6f, -4}, {0, 0, 1}, 3, 2);
    FramesUntil([&] { return atOther->GetPosition().z > 3; }, 90);
    EXPECT_FALSE(atOther->IsEndShot());
    EXPECT_EQ(other->GetHP(), otherHp);
}

TEST_F(ShotHitTest, TheLaserHurtsAndGoesOn)
{
    const int hp = me->GetHP();
    BaseShot* laser = Fire(Type::Laser, {0, 0.6f, -5}, {0, 0, 1}, 2);
    FlyPast(laser);
    EXPECT_FALSE(laser->IsEndShot());
    ExpectLost(hp, laser->GetAttackPower());
}

TEST_F(ShotHitTest, MinesWaitToArmThenBlastWhoeverTouchesThem)
{
    // Set right under the tank: the first touch is too early and sets nothing off.
    BaseShot* under = Fire(Type::Mine, {0, 0.6f, 0}, {0, 0, 1}, me->GetRealtimePlayerID(), 5);
    Frames(10);
    EXPECT_FALSE(under->IsEndShot());
    EXPECT_EQ(Played("MineTrigger"), 0);

    // One set ahead goes off when the tank drives onto it, its owner's own tank included.
    const int hp = me->GetHP();
    BaseShot* ahead = Fire(Type::Mine, {0, 0.6f, 4}, {0, 0, 1}, me->GetRealtimePlayerID(), 6);
    Frames(5);
    me->SetForcePosAngle({0, 0, 3.5f}, 0);
    ASSERT_GT(FramesUntil([&] { return ahead->IsEndShot(); }, 10), 0);
    EXPECT_EQ(Played("MineTrigger"), 1);
    Frames(3);
    // The mine's blast hurts its owner; the mine itself did not.
    ExpectLost(hp, ahead->GetAttackPower());
}

TEST_F(ShotHitTest, BombBlastsSpareTheirThrower)
{
    const int hp = me->GetHP();
    ShotManager::SetShot(me->GetRealtimePlayerID(), -1, Type::BombChildBomb, {0, 0.5f, 0}, {0, 0, 1}, 800);
    Frames(5);
    EXPECT_EQ(me->GetHP(), hp);
    ShotManager::SetShot(4, -1, Type::BombChildBomb, {0, 0.5f, 1}, {0, 0, 1}, 800);
    Frames(5);
    ExpectLost(hp, 640);
}

TEST_F(ShotHitTest, OthersShotsBendSlightlyTowardsTheLocalTank)
{
    // Heading 5 degrees off the line to the tank: pulled in; 20 degrees off: left alone.
    const float r = 5 * Mathf::Deg2Rad, wide = 20 * Mathf::Deg2Rad;
    BaseShot* near = Fire(Type::Normal, {0, 0.6f, -10}, {std::sin(r), 0, std::cos(r)}, 2, 1);
    BaseShot* far = Fire(Type::Normal, {3, 0.6f, -10}, {std::sin(wide), 0, std::cos(wide)}, 2, 2);
    BaseShot* own = Fire(Type::Normal, {0, 0.6f, -10}, {std::sin(r), 0, std::cos(r)}, me->GetRealtimePlayerID(), 3);
    Frames(1);
    EXPECT_LT(std::abs(near->GetMoveVec().x), 0.5f * std::sin(r) + 1e-4f);
    EXPECT_NEAR(far->GetMoveVec().x, std::sin(wide), 1e-5f);
    EXPECT_NEAR(own->GetMoveVec().x, std::sin(r), 1e-5f);
}

}  // namespace
