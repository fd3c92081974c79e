// What the battle sounds like: the music of a battle begun on this device, and the effect
// of every weapon and of driving, through the sound manager's voices.
#include "engine/core/Registry.h"
#include "game/audio/SoundManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/ShotManager.h"
#include "game/foundation/MySceneManager.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;
using Shot = ShotManager::eShotType;

namespace {

// Counts the plays that match both clip name and loop flag. A play at volume 0 is left out, since
// nobody would hear it.
int PlayedIn(const NullAudioBackend& audio, const std::string& clip, bool loop)
{
    int n = 0;
    for (auto& p : audio.Plays()) n += p.clip == clip && p.loop == loop && p.volume > 0;
    return n;
}

}  // namespace

TEST(BattleSound, ABattleBegunHereMakesItsOwnSoundManagerAndPlaysTheZoneMusic)
{
    ClientEngine engine{game::test::Seeded()};
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    auto* audio = engine.Get<NullAudioBackend>();
    RegisterGameScenes();
    // The flag keeps this manager alive through the scene loads below.
    GameObject::Create("MySceneManager")->AddComponentWith<MySceneManager>([](MySceneManager& m) { m._dontDestroyOnLoad = true; });
    ASSERT_EQ(SoundManager::Instance(), nullptr) << "no boot scene before this one";
    ASSERT_TRUE(engine.LoadSceneNow("inGame"));
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // Waits at most 60 steps, 2 seconds, for the battle's main state. A scene that gets stuck ends
    // the loop and leaves the checks below to report it.
    for (int i = 0; i < 60 && InGameScene::Instance()->_state.CurrentState() != InGameScene::eState::Main; ++i)
        engine.Step(1.0f / 30);
    EXPECT_EQ(PlayedIn(*audio, "InGameSafety", true), 1) << "the safe zone's tune, looping";

    // Its sound manager lives on; the scene made again makes no second one.
    ASSERT_TRUE(engine.LoadSceneNow("inGame"));
    engine.Step(1.0f / 30);
    EXPECT_EQ(SoundManager::Instance(), sound);
    // The sink belongs to the thread and not to the engine, so it must be cleared for the tests
    // that follow.
    common::Log::SetThreadSink(nullptr);
}

TEST_F(TankFixture, EveryWeaponSoundsWhenItFires)
{
    struct Case {
        Shot type;
        const char* clip;
    } cases[] = {
        {Shot::Normal, "NekoShot"},     {Shot::Rocket, "RocketShot"}, {Shot::TwinRocket, "RocketShot"},
        {Shot::TripleRocket, "RocketShot"}, {Shot::Laser, "LaserShot"}, {Shot::Mine, "MineSet"},
        {Shot::Bomb, "NekoShot"},
    };
    Player* other = Replica(2);
    other->SetForcePosAngle({4, 0, 4}, 0);
    int16_t number = 0;
    for (const Case& c : cases) {
        // The three rocket types share one clip and follow each other in the table; without a
        // frame between them the second would be refused as a repeat.
        Frames(1);  // one effect of a kind a frame
        // The count is taken anew for each case because clips are shared: by the third rocket
        // RocketShot has already played twice, and the check asks for one more.
        int before = Played(c.clip);
        // Each shot gets its own number, counted up from 0.
        other->RPCShoot(2, number++, static_cast<int16_t>(c.type), Pack({4, 0.6f, 5}, 0), Pack({4, 0, 4}, 0), 900);
        EXPECT_EQ(Played(c.clip), before + 1) << static_cast<int>(c.type);
    }
}

TEST_F(TankFixture, DrivingRumblesAndTurboHasItsOwnSound)
{
    input->_moveVec = {0, 1, 0};
    Frames(30);
    // At least two plays show that the sound repeats while the tank keeps driving, not just when
    // it sets off.
    EXPECT_GE(Played("Move"), 2);
    EXPECT_EQ(Played("MoveTurbo"), 0);
    input->OnPushTurboButton();
    Frames(30);
    EXPECT_GE(Played("MoveTurbo"), 2);
    input->OnReleaseTurboButton();
    input->_moveVec = {};
}
