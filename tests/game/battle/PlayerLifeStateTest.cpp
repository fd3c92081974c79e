// A tank's life on its own, with no scene: hit points' recharge, the last shooter's memory
// and the shot numbers.
#include <gtest/gtest.h>

#include "game/battle/PlayerLifeState.h"

using namespace game;

TEST(PlayerLifeState, AWoundedTankGainsAtMostOnePointAFrameAndKeepsTheRest)
{
    PlayerLifeState life;
    life.ResetCharge();
    life.ChargeRate().SetValue(2);
    EXPECT_EQ(life.RechargeHP(500, 1000, 0.02f), 0) << "0.04 s at twice the speed: not yet";
    EXPECT_EQ(life.RechargeHP(500, 1000, 0.02f), 1) << "0.08 s: one point, 0.03 s kept";
    EXPECT_EQ(life.RechargeHP(500, 1000, 0.02f), 1) << "the kept time counts";
    EXPECT_EQ(life.RechargeHP(500, 1000, 1.0f), 1) << "a long frame still gains one point";

    struct Case {
        const char* what;
        int hp;
        bool dead;
    };
    for (const Case& c : {Case{"full", 1000, false}, Case{"no hit points", 0, false}, Case{"dead", 500, true}}) {
        PlayerLifeState other;
        other.ResetCharge();
        if (c.dead) other.State().ChangeState(PlayerLifeState::eState::Dead);
        EXPECT_EQ(other.RechargeHP(c.hp, 1000, 1.0f), 0) << c.what;
    }

    life.RechargeHP(1000, 1000, 0.01f);  // full: the timer is cleared
    EXPECT_EQ(life.RechargeHP(999, 1000, 0.02f), 0) << "a full tank kept no time for its next wound";
}

TEST(PlayerLifeState, TheLastShooterIsForgottenFiveSecondsAfterItsHit)
{
    PlayerLifeState life;
    life.TakeHit(3, 7, 10);
    EXPECT_EQ(life.LastAttacker(), 3);
    life.ForgetOldAttacker(15);
    EXPECT_EQ(life.LastAttacker(), 3) << "five seconds exactly still count";
    life.ForgetOldAttacker(15.5f);
    EXPECT_EQ(life.LastAttacker(), -1);
    EXPECT_FLOAT_EQ(life.LastDamageTime(), 10);

    life.TakeHit(3, 7, 20);
    life.TakeHit(7, 7, 21);
    EXPECT_EQ(life.LastAttacker(), -1) << "a tank's own shot names nobody";
    EXPECT_FLOAT_EQ(life.LastDamageTime(), 21);
}

TEST(PlayerLifeState, ShotNumbersStartAgainAfterTheLast)
{
    EXPECT_EQ(PlayerLifeState::NextShotNumber(0), 1);
    EXPECT_EQ(PlayerLifeState::NextShotNumber(PlayerLifeState::t_maxShotCount - 1), PlayerLifeState::t_maxShotCount);
    EXPECT_EQ(PlayerLifeState::NextShotNumber(PlayerLifeState::t_maxShotCount), 0);
    PlayerLifeState life;
    life.CountShot();
    life.CountShot();
    EXPECT_EQ(life.ShotCount(), 2);
}
