#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Registry.h"
#include "game/battle/BaseShot.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ShotBomb.h"
#include "game/battle/ShotManager.h"
#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/GameScenes.h"

using namespace game;
using Type = ShotManager::eShotType;

namespace {

constexpr float kFrame = 1.0f / 30;

class ShotTest : public ::testing::Test {
protected:
    ShotTest()
    {
        // The scenes are registered first, because the load below asks for one by name.
        RegisterGameScenes();
        EXPECT_TRUE(engine.LoadSceneNow(kArenaTestSceneName));
        ObjectTemplates::Instantiate("ShotManager");
        Frames(1);
    }
    // Members are initialised before the constructor body runs, so the engine is ready there
    // although it is declared below. The fixed seed makes random results repeat from run to run.
    Engine engine{EngineOptions{.randomSeed = 7}};

    void Frames(int n) { engine.RunFrames(n, kFrame); }
    // Frames until the condition holds, at most the limit; false when it never did.
    template <class F> bool FramesUntil(F done, int limit = 300)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // The shots of a type as the pool holds them.
    std::vector<BaseShot*> Shots(Type type)
    {
        // Ended and inactive shots are included, so the size counts pooled objects and not shots
        // in the air.
        std::vector<BaseShot*> out;
        for (auto& obj : ShotManager::Instance()->GetPool(type)->GetList())
            if (GameObject* go = obj.Get()) out.push_back(go->GetComponent<BaseShot>());
        return out;
    }
    BaseShot* Fire(Type type, Vector3 pos, Vector3 dir, int16_t owner = 2, int id = 1, int16_t power = 1000)
    {
        ShotManager::SetShot(owner, id, type, pos, dir, power);
        // The lookup uses the same three values as the shot, so tests that need several shots of
        // one owner and type give each its own number.
        return ShotManager::GetShotFromID(owner, id, type);
    }
    // Both checks are needed, because an ended shot stays active while its trail fades.
    static bool Flying(BaseShot* s) { return s->GetGameObject()->ActiveSelf() && !s->IsEndShot(); }
    ItemBox* Box(Vector3 corner, ItemBoxManager::eItemBoxType kind)
    {
        GameObject* go = ObjectTemplates::Instantiate("ItemBox");
        go->GetTransform()->SetPosition(corner);
        // With the position as a corner, a box at {-1, 0, 5} covers x from -1 to 1 and z from 5 to
        // 7, so a shot along x = 0 at height 1 meets it.
        go->GetTransform()->SetLocalScale({2, 2, 2});
        auto* box = go->GetComponent<ItemBox>();
        Frames(1);
        box->Respawn(kind);
        return box;
    }
};

TEST_F(ShotTest, FliesStraightUntilItsLifetimeThenGoesBackToThePool)
{
    BaseShot* s = Fire(Type::Normal, {0, 1, -10}, {0, 0, 2});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetAttackPower(), 250);  // a shell carries a quarter of the fired power
    Frames(15);
    // The direction was given with length 2, yet the shot covers its plain speed over 15 frames,
    // or half a second, so the length does not count.
    EXPECT_NEAR(s->GetPosition().z, -10 + s->_moveSpeed * 15 * kFrame, 1e-3f);
    EXPECT_NEAR(s->GetTransform()->Position().y, 1, 1e-4f);  // shots do not fall
    ASSERT_TRUE(FramesUntil([&] { return s->IsEndShot(); }));
    EXPECT_NEAR(s->GetElapsedTimeAfterSet(), s->_lifeTime, kFrame * 1.01f);
    // Its trail fades out before the object is free again.
    EXPECT_TRUE(s->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(FramesUntil([&] { return !s->GetGameObject()->ActiveSelf(); }, 60));
    Fire(Type::Normal, {0, 1, 0}, {1, 0, 0}, 3, 2);
    // The pool still holds one object, so the second shot reuses the first one's. The old pointer
    // now shows the new shot with owner 3.
    EXPECT_EQ(Shots(Type::Normal).size(), 1u);
    EXPECT_TRUE(Flying(s));
    EXPECT_EQ(s->GetShotPlayerViewID(), 3);
}

TEST_F(ShotTest, PoolsGrowWhileEveryShotOfATypeIsFlying)
{
    // No frame runs between the calls, so no earlier shot is free for reuse and each call needs a
    // new object.
    for (int i = 0; i < 5; ++i) Fire(Type::Rocket, {0, 1, 0}, {0, 0, 1}, 2, i);
    EXPECT_EQ(Shots(Type::Rocket).size(), 5u);
    EXPECT_TRUE(Shots(Type::Laser).empty());
}

TEST_F(ShotTest, PowerRateTruncatesAndBadValuesMakeNothing)
{
    // This shot is set up directly, without the pool, so that it can have its own rate: 5 x 1.5 =
    // 7.5 is cut to 7.
    GameObject* go = GameObject::Create("Shot");
    auto* shot = go->AddComponentWith<BaseShot>([](BaseShot& s) { s._attackPowerRate = 1.5f; });
    shot->SetUp({0, 1, 0}, 2, 0, Type::Normal, {0, 0, 1}, 5);
    EXPECT_EQ(shot->GetAttackPower(), 7);

    // Shot numbers go up to 9999, and blasts are set with -1, so 10000 and -2 lie just outside at
    // either end.
    ShotManager::SetShot(2, 10000, Type::Normal, {0, 1, 0}, {0, 0, 1}, 100);
    ShotManager::SetShot(2, -2, Type::Normal, {0, 1, 0}, {0, 0, 1}, 100);
    ShotManager::SetShot(2, 1, static_cast<Type>(9), {0, 1, 0}, {0, 0, 1}, 100);
    ShotManager::SetShot(2, 1, static_cast<Type>(-1), {0, 1, 0}, {0, 0, 1}, 100);
    EXPECT_TRUE(Shots(Type::Normal).empty());
    // A negative power does not refuse the shot. It is made with a power of 0.
    BaseShot* negative = Fire(Type::Normal, {0, 1, 0}, {0, 0, 1}, 2, 1, -500);
    EXPECT_EQ(negative->GetAttackPower(), 0);
}

TEST_F(ShotTest, BombRisesForThreeQuartersOfASecondThenBurstsIntoItsBlast)
{
    BaseShot* bomb = Fire(Type::Bomb, {0, 8, 0}, {1, 0, 0}, 4, 7);
    float top = 0, topAt = 0;
    ASSERT_TRUE(FramesUntil([&] {
        float y = bomb->GetTransform()->Position().y;
        // The strict comparison keeps the first moment at which the greatest height was reached.
        if (y > top) top = y, topAt = bomb->GetElapsedTimeAfterSet();
        return bomb->IsEndShot();
    }));
    EXPECT_NEAR(topAt, ShotBomb::t_throwUp, kFrame * 1.01f);
    EXPECT_GT(top, 8 + 2.5f);
    // It came down on the floor, well before its lifetime.
    EXPECT_LT(bomb->GetElapsedTimeAfterSet(), bomb->_lifeTime);
    // No frame has run since the bomb ended, so the blast has to be set as part of ending it, at
    // the same place.
    auto blasts = Shots(Type::BombChildBomb);
    ASSERT_EQ(blasts.size(), 1u);
    BaseShot* blast = blasts[0];
    EXPECT_TRUE(Flying(blast));
    EXPECT_EQ(blast->GetShotPlayerViewID(), 4);
    EXPECT_EQ(blast->GetShotID(), ShotManager::t_childShotID);
    // The blast starts from the bomb's power after the bomb's own rate, then applies its own rate
    // and drops the fraction.
    EXPECT_EQ(blast->GetAttackPower(), static_cast<int>(bomb->GetAttackPower() * blast->_attackPowerRate));
    EXPECT_NEAR(Vector3::Distance(blast->GetTransform()->Position(), bomb->GetPosition()), 0, 1e-3f);
    // Blasts are short-lived.
    ASSERT_TRUE(FramesUntil([&] { return blast->IsEndShot(); }, 30));
}

TEST_F(ShotTest, MineLiesOnTheGroundAndBurstsWhenEnded)
{
    BaseShot* mine = Fire(Type::Mine, {3, 0.8f, 3}, {0, 0, 1}, 5, 9, 900);
    const Vector3 rest{3, 0, 3};
    // It was fired at height 0.8 but lies at 0 before any frame has run, so the mine is set down
    // while it is being fired.
    EXPECT_NEAR(Vector3::Distance(mine->GetPosition(), rest), 0, 1e-3f);
    Frames(40);
    EXPECT_TRUE(Flying(mine));  // the floor under it does not set it off
    EXPECT_NEAR(Vector3::Distance(mine->GetTransform()->Position(), rest), 0, 1e-3f);

    ShotManager::Instance()->RPCDisableShot(5, 9, static_cast<int16_t>(Type::Mine));
    EXPECT_TRUE(mine->IsEndShot());
    // The blast is there as soon as the call returns, with the full 900 the mine was fired with.
    auto blasts = Shots(Type::MineChildBomb);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->GetAttackPower(), 900);
    EXPECT_NEAR(Vector3::Distance(blasts[0]->GetTransform()->Position(), rest), 0, 1e-3f);
    // A second end call changes nothing.
    ShotManager::Instance()->RPCDisableShot(5, 9, static_cast<int16_t>(Type::Mine));
    EXPECT_EQ(Shots(Type::MineChildBomb).size(), 1u);
}

TEST_F(ShotTest, WallsAndBoxesStopShellsWhileTheLaserPassesThem)
{
    ItemBox* box = Box({-1, 0, 5}, ItemBoxManager::eItemBoxType::Iron);
    ASSERT_EQ(box->GetHP(), 1000);
    // Into the box at z = 5, then the north wall at z = 30.
    BaseShot* shell = Fire(Type::Normal, {0, 1, 0}, {0, 0, 1}, 2, 1);
    // The laser has another owner but the same number, which is no clash because owner and type
    // are part of the lookup.
    BaseShot* laser = Fire(Type::Laser, {0, 1, 0}, {0, 0, 1}, 3, 1);
    ASSERT_TRUE(FramesUntil([&] { return shell->IsEndShot(); }, 60));
    EXPECT_LT(shell->GetPosition().z, 5.5f);
    // Passing z = 32 takes the laser through both the box and the wall at 30.
    ASSERT_TRUE(FramesUntil([&] { return laser->GetPosition().z > 32; }, 60));
    EXPECT_TRUE(Flying(laser));
    // Each shot is counted once, so the laser must not hurt the box again in later frames while it
    // passes through.
    EXPECT_EQ(box->GetHP(), 1000 - shell->GetAttackPower() - laser->GetAttackPower());
    EXPECT_FALSE(box->IsRespornWait());
    // Into the wall alone.
    BaseShot* rocket = Fire(Type::Rocket, {10, 1, 20}, {0, 0, 1}, 2, 2);
    ASSERT_TRUE(FramesUntil([&] { return rocket->IsEndShot(); }, 60));
    EXPECT_NEAR(rocket->GetPosition().z, 30, 1.5f);
}

TEST_F(ShotTest, TheSafeZoneEndsEvenTheLaser)
{
    // The test arena's safe zone spans x and z from -24 to -16.
    BaseShot* laser = Fire(Type::Laser, {-5, 1, -20}, {-1, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return laser->IsEndShot(); }, 60));
    // The zone begins at x = -16, so the laser may get at most 1.5 into it. Ending before its
    // lifetime rules out a plain expiry.
    EXPECT_GT(laser->GetPosition().x, -17.5f);
    EXPECT_LT(laser->GetElapsedTimeAfterSet(), laser->_lifeTime);
}

TEST_F(ShotTest, EndCallsFindTheFirstMatchAndIgnoreBadNumbers)
{
    // A twin volley shares its number; the call ends the first in pool order.
    BaseShot* left = Fire(Type::TwinRocket, {0, 1, 0}, {0, 0, 1}, 2, 40);
    // SetShot is called directly, because a lookup by the shared number could not tell the two
    // rockets apart.
    ShotManager::SetShot(2, 40, Type::TwinRocket, {1, 1, 0}, {0, 0, 1}, 1000);
    auto volley = Shots(Type::TwinRocket);
    ASSERT_EQ(volley.size(), 2u);
    ASSERT_EQ(volley[0], left);
    auto* manager = ShotManager::Instance();
    const int16_t twin = static_cast<int16_t>(Type::TwinRocket);
    // Each row changes one value of the matching call {2, 40, twin}, so each part of the match is
    // tested by itself.
    struct Case {
        int16_t owner, id, type;
    } ignored[] = {{3, 40, twin}, {2, 41, twin}, {2, 40, 0}, {2, 40, 9}, {2, 40, -1}, {2, -1, twin}, {2, 10000, twin}};
    for (const Case& c : ignored) manager->RPCDisableShot(c.owner, c.id, c.type);
    EXPECT_TRUE(Flying(volley[0]) && Flying(volley[1]));
    manager->RPCDisableShot(2, 40, twin);
    EXPECT_TRUE(volley[0]->IsEndShot());
    EXPECT_TRUE(Flying(volley[1]));
}

TEST_F(ShotTest, OwnersDeathEndsTheShotsThatGoWithIt)
{
    BaseShot* shell = Fire(Type::Normal, {0, 1, 0}, {0, 0, 1}, 2, 1);
    BaseShot* mine = Fire(Type::Mine, {2, 1, 0}, {0, 0, 1}, 2, 2);
    // This shell shares number 1 with the first, so sparing it shows that the owner decides and
    // not the number.
    BaseShot* other = Fire(Type::Normal, {4, 1, 0}, {0, 0, 1}, 3, 1);
    ShotManager::DisableTargetPlayerShotAll(2);
    // No frame runs after the call, so neither flight nor a hit can have ended the shell.
    EXPECT_TRUE(shell->IsEndShot());
    EXPECT_TRUE(Flying(mine));  // mines stay where they were set
    EXPECT_TRUE(Flying(other));
}

}  // namespace
