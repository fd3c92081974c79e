// Hit points, death, respawn and rating of the tanks on one device.
#include <limits>

#include "game/hud/DrawNumberSprite.h"
#include "game/web/UserData.h"

#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;
using State = Player::eState;

TEST_F(TankFixture, DamageCountsOnlyOnTheHitTanksOwnDeviceAndNeverOnTheSafeZone)
{
    Player* other = Replica(2);
    other->OnDamage(1, 300);
    EXPECT_EQ(other->GetHP(), 1000) << "another device decides that tank's life";

    me->OnDamage(2, 300);
    // No frame runs between the hits of this test, so the recharge cannot blur the exact numbers.
    EXPECT_EQ(me->GetHP(), 700);
    EXPECT_EQ(me->GetLastAttackerRealtimePlayerID(), 2);
    EXPECT_EQ(Played("Damage"), 1) << "the life message came back at once";
    EXPECT_NE(engine.FindObjectOfType<DrawNumberSprite>(), nullptr) << "the damage floats over the tank";
    EXPECT_GT(camera->_shakeTime, 0);

    // Life stands at 700 of 1000 here, so a heal would have room to show.
    me->OnDamage(2, -500);
    EXPECT_EQ(me->GetHP(), 700) << "a negative power heals nothing";

    me->RPCSetEnableSafezone();
    me->OnDamage(2, 300);
    EXPECT_EQ(me->GetHP(), 700);
    // The tank's own protection is lifted first, so that the next hit tests the attacker's zone
    // alone.
    me->RPCSetDisableSafezone();
    other->RPCSetEnableSafezone();
    me->OnDamage(2, 300);
    EXPECT_EQ(me->GetHP(), 700) << "shots from a tank on the safe zone do not count";

    // Own shots hurt but leave no attacker.
    me->OnDamage(1, 100);
    EXPECT_EQ(me->GetHP(), 600);
    EXPECT_EQ(me->GetLastAttackerRealtimePlayerID(), -1);
}

TEST_F(TankFixture, LifeRechargesOnePointPerTwentiethAtMostOnePerFrame)
{
    me->OnDamage(1, 100);
    ASSERT_EQ(me->GetHP(), 900);
    Frames(30);
    // Thirty frames are one second, and 20 points a second is two thirds of a point a frame, which
    // fits under the limit of one.
    EXPECT_NEAR(me->GetHP(), 920, 1) << "twenty a second at rate 1";
    FramesUntil([&] { return me->GetHP() == 1000; });
    // Five more frames show that the recharge stops at the maximum.
    Frames(5);
    EXPECT_EQ(me->GetHP(), 1000);
}

TEST_F(TankFixture, KillMovesCountsAndRatingsOfBothTanks)
{
    Player* killer = Replica(2, 1, 1000);
    me->UpdatePlayerUIRate(1200);
    uint32_t points = me->GetUserData()->player_point;
    uint32_t deaths = me->GetDead();

    // The first hit leaves 1 point and the second takes far more than that, so life has to stop at
    // 0 and the kill has to count once.
    me->OnDamage(2, 999);
    me->OnDamage(2, 50);
    EXPECT_EQ(me->GetHP(), 0);
    EXPECT_TRUE(me->IsDead());
    // The victim stood 200 higher: 16 + 200 x 4 % = 24.
    EXPECT_EQ(killer->GetPlayerRate(), 1024);
    EXPECT_EQ(killer->GetKillCount(), 1);
    EXPECT_EQ(killer->GetKill(), 1u);
    EXPECT_EQ(killer->GetUserData()->player_point, 34u);
    // The exact share is 176 x 4 % = 7.04, and its fraction is dropped.
    EXPECT_EQ(me->GetPlayerRate(), 1177) << "16 + (1200 - 1024) x 4 % = 23";
    EXPECT_EQ(me->GetDead(), deaths + 1);
    EXPECT_EQ(me->GetUserData()->player_point, points + 5);

    // The dead state hides the tank once and plays the blast.
    Frames(2);
    // Two frames have passed in the dead state, so a blast started anew each frame would count
    // twice.
    EXPECT_EQ(Played("DeadBomb"), 1);
    EXPECT_EQ(Played("DeadFuga"), 1);
    EXPECT_FALSE(me->_objectsParent->ActiveSelf());
    // A second death message changes nothing but the bookkeeping.
    PlayerManager::RequestRPCDead(1, -1);
    EXPECT_EQ(me->GetState(), State::Dead);
}

TEST_F(TankFixture, RatingSteps)
{
    // For {20, 10} the killer rises to 36, so the victim's step is 16 - 1 = 15. That would take 10
    // below zero, so just 10 are lost.
    struct Case {
        int killer, victim, gain, loss;
    } cases[] = {
        {1000, 1200, 24, 23},   // the loss counts from the killer's raised rate
        {1500, 1500, 16, 16},
        {1000, 1401, 0, 0},     // more than 400 apart: nothing either way
        {1401, 1000, 0, 0},
        {1400, 1000, 0, 0},     // 400 below: 16 - 16
        {1000, 5, 0, 0},
        {20, 10, 16, 10},       // never below 0
        {32760, 32760, 7, 16},  // stops at the top of its 16-bit field
    };
    // ID 1 is the local tank. Each case takes two new IDs, so no rating carries over from the case
    // before.
    int16_t next = 2;
    for (const Case& c : cases) {
        Player* killer = Replica(next++, 0, int16_t(c.killer));
        Player* victim = Replica(next++, 0, int16_t(c.victim));
        // The killer has to come first, because the victim's loss reads the rating this call has
        // just raised.
        killer->AddRateByOthePlayerKill(victim->GetPlayerRate());
        victim->SubRateByMyPlaterDead(killer->GetPlayerRate());
        EXPECT_EQ(killer->GetPlayerRate(), c.killer + c.gain) << c.killer << " kills " << c.victim;
        EXPECT_EQ(victim->GetPlayerRate(), c.victim - c.loss) << c.killer << " kills " << c.victim;
    }
    EXPECT_EQ(Player::RateStep(200), 24);
    // -176 x 4 % is -7.04, cut to -7, and 16 - 7 = 9.
    EXPECT_EQ(Player::RateStep(-176), 9);
}

TEST_F(TankFixture, FallingOffKillsWithoutAKillerOnceTheAttackerIsForgotten)
{
    Player* other = Replica(2);
    // This hit makes tank 2 the one to credit, so the later checks show that the memory of it
    // really ran out.
    me->OnDamage(2, 10);
    ASSERT_EQ(me->GetLastAttackerRealtimePlayerID(), 2);
    Frames(int(5.2f / kFrame));
    EXPECT_EQ(me->GetLastAttackerRealtimePlayerID(), -1);
    // The tank is lowered in two steps with a frame after each, so that its update sees the
    // height. Death is checked at -3.0.
    me->SetForcePosAngle({0, -2.9f, 0}, 0);
    Frames(1);
    me->SetForcePosAngle({0, -3.0f, 0}, 0);
    Frames(1);
    EXPECT_TRUE(me->IsDead());
    EXPECT_EQ(me->GetHP(), 0);
    EXPECT_EQ(other->GetKillCount(), 0);
    EXPECT_EQ(other->GetPlayerRate(), 1500);
}

TEST_F(TankFixture, RespawnBringsBackAFreshTankInTheSpawnSquare)
{
    // Spending a shot makes the full stock checked below meaningful: the few frames run here are
    // far shorter than the 3 s recharge.
    input->OnPushFireButton();
    me->OnDamage(1, 5000);
    ASSERT_TRUE(me->IsDead());
    Frames(3);
    // This spot lies outside the spawn square and the heading is not 0, so the later checks cannot
    // pass on values left over from here.
    me->RPCRespawn(Pack({5, 0, 5}, 90));
    EXPECT_EQ(me->GetState(), State::Wait);
    me->OnDamage(1, 5000);
    Frames(3);

    // The camera is turned away from 0, so that its reset by the respawn can be seen.
    camera->_targetAngleY = camera->_currentAngleY = 1;
    me->Respawn();
    EXPECT_EQ(me->GetState(), State::Wait);
    EXPECT_EQ(me->GetHP(), 1000);
    EXPECT_EQ(me->GetAttackCount(), 4);
    EXPECT_TRUE(me->_objectsParent->ActiveSelf());
    Vector3 p = me->GetPosition();
    // Together with the floor check this allows the whole numbers from -3 to 2 on each axis.
    EXPECT_GE(p.x, -3);
    EXPECT_LE(p.x, 2);
    EXPECT_GE(p.z, -3);
    EXPECT_LE(p.z, 2);
    EXPECT_EQ(p.x, std::floor(p.x));
    EXPECT_EQ(me->GetAngleY(), 0);
    EXPECT_EQ(camera->_targetAngleY, 0);

    // A respawn message for a living tank is ignored.
    me->RPCRespawn(Pack({-1, 0, -1}, 0));
    EXPECT_EQ(me->GetPosition(), p);
}
