#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/ClientEngine.h"
#include "game/audio/SoundManager.h"
#include "game/save/SaveDataManager.h"

using namespace game;
using SE = SoundManager::SE_Type;
using BGM = SoundManager::BGM_Type;

namespace {

// The sample count follows from the length, so 30 seconds at 22050 Hz makes 661500 samples.
AudioClipRef Clip(std::string name, float seconds = 1)
{
    return std::make_shared<const AudioClip>(std::move(name), 22050,
                                             std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 100));
}

EngineOptions InTempDir()
{
    EngineOptions o;
    o.dataDir = ::testing::TempDir() + "/sound-manager-test";
    return o;
}

// Member order matters: engine is built first because the audio pointer is fetched from it.
struct SoundFixture : ::testing::Test {
    ClientEngine engine{InTempDir()};
    NullAudioBackend* audio = engine.Get<NullAudioBackend>();
    std::vector<std::string> log;
    SoundManager* sound = nullptr;

    SoundFixture()
    {
        common::Log::SetThreadSink([this](common::LogLevel, const std::string& line) { log.push_back(line); });
        sound = GameObject::Create("SoundManager")->AddComponentWith<SoundManager>([](SoundManager& m) {
            // Each effect clip is named after its enum value, so a test can tell from a name such
            // as se21 which effect a voice holds.
            for (int i = 0; i < static_cast<int>(SE::Max); ++i) m.m_AudioClipSE.push_back(Clip("se" + std::to_string(i)));
            m.m_AudioClipSE[static_cast<size_t>(SE::MineSet)] = nullptr;  // a missing clip
            m.m_AudioClipBGM = {Clip("Lobby", 30), Clip("InGame", 30), Clip("InGameSafety", 30)};
        });
    }
    // The sink writes into log, which is destroyed before engine. Clearing it here keeps lines
    // logged during engine shutdown away from a dead vector.
    ~SoundFixture() override { common::Log::SetThreadSink(nullptr); }

    // A quarter second has an exact binary form, so sums of frames carry no rounding error and
    // tests can count on a time reaching exactly 0.
    void Frame() { engine.Step(0.25f); }
    AudioSource& Bgm() { return *sound->GetBGMSource(); }
    std::string BgmClip() { return Bgm().clip ? Bgm().clip->Name() : ""; }
};

}  // namespace

TEST_F(SoundFixture, VoicesAreMadeOnceAndUsedInRotation)
{
    Transform* t = sound->GetTransform();
    // Sixteen effect voices and the music source.
    ASSERT_EQ(t->ChildCount(), 17);
    EXPECT_EQ(t->GetChild(0)->GetGameObject()->Name(), "AudioSource0");
    EXPECT_EQ(t->GetChild(15)->GetGameObject()->Name(), "AudioSource15");
    EXPECT_EQ(t->GetChild(16)->GetGameObject()->Name(), "AudioSourceBGM");
    EXPECT_TRUE(Bgm().loop);

    // Sixteen different effects in one frame take voices 0..15; the 17th cuts voice 0 off.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(SoundManager::PlaySE(static_cast<SE>(i < 16 ? i : 0)), i);
    EXPECT_EQ(sound->ExecPlaySE(SE::ShotBreak, Vector3(1, 2, 3), 0.5f, 0, 0), 0);
    AudioSource* v0 = sound->GetSESources()[0];
    EXPECT_EQ(v0->clip->Name(), "se21");
    EXPECT_TRUE(v0->IsPlaying());
    EXPECT_FLOAT_EQ(v0->Volume(), 0.5f);
    EXPECT_EQ(v0->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_EQ(audio->Plays().back().voice, 0);
    EXPECT_EQ(audio->VoiceCount(), 17);  // reused, never made anew

    // The effect master volume applies from the next effect on.
    SoundManager::SetSEMasterVolume(0.5f);
    // Voice 0 was just reused, so the rotation goes on with 1. The volume asked is multiplied by
    // the master: 0.8 * 0.5 = 0.4.
    EXPECT_EQ(SoundManager::PlaySE(SE::BoxBreak, 0.8f), 1);
    EXPECT_FLOAT_EQ(audio->Plays().back().volume, 0.4f);
}

TEST_F(SoundFixture, SameEffectOncePerFrameAndRefusals)
{
    EXPECT_EQ(SoundManager::PlaySE(SE::NekoShot), 0);
    EXPECT_EQ(SoundManager::PlaySE(SE::NekoShot), -1);
    EXPECT_EQ(SoundManager::PlaySE(SE::Damage), 1);  // another effect is not held back
    Frame();
    // The refused call used up no voice: 0 and 1 were taken in the first frame, so this one gets
    // 2.
    EXPECT_EQ(SoundManager::PlaySE(SE::NekoShot), 2);

    for (SE bad : {SE::Max, static_cast<SE>(-1), SE::MineSet}) EXPECT_EQ(SoundManager::PlaySE(bad), -1);
    EXPECT_EQ(SoundManager::PlaySE(SE::ItemGet, 0), -1);
    EXPECT_EQ(SoundManager::PlaySE(SE::ItemGet, -1), -1);
    // NekoShot, Damage and NekoShot again; none of the refused calls reached the backend.
    EXPECT_EQ(audio->PlayCount(), 3);

    // A delayed effect takes its voice now and sounds later.
    EXPECT_EQ(SoundManager::PlaySE(SE::ItemGet, 1, 0, 0.4f), 3);
    EXPECT_EQ(audio->PlayCount(), 3);
    // Two frames make 0.5 s, which passes the 0.4 s delay; one frame would not.
    Frame();
    Frame();
    EXPECT_EQ(audio->PlayCount(), 4);

    // The frame after Destroy lets the removal take effect before the static calls are tried.
    Object::Destroy(sound->GetGameObject());
    Frame();
    EXPECT_EQ(SoundManager::PlaySE(SE::Select), -1);  // no manager: nothing, and no crash
    SoundManager::PlayBGM(BGM::Lobby);
    SoundManager::PlayBGMCrossFade(BGM::InGame);
}

TEST_F(SoundFixture, TimedEffectLoopsUntilItsTimeRunsOut)
{
    const int v = SoundManager::PlaySE(SE::MoveTurbo, 1, 2, 0);
    ASSERT_EQ(v, 0);
    EXPECT_TRUE(audio->Plays().back().loop);
    // The comma expression plays the untimed effect first and then reads the loop flag of that
    // newest play.
    EXPECT_FALSE((SoundManager::PlaySE(SE::Move), audio->Plays().back().loop));  // untimed: once
    AudioSource* voice = sound->GetSESources()[0];
    for (int i = 0; i < 8; ++i) Frame();  // 2 s: remaining time is exactly 0, not below
    EXPECT_TRUE(voice->IsPlaying());
    Frame();
    EXPECT_FALSE(voice->IsPlaying());
    sound->ExecStopSe(99);  // outside the pool: ignored
    sound->ExecStopSe(-1);
}

TEST_F(SoundFixture, PlainMusicSwitch)
{
    SoundManager::PlayBGM(BGM::Lobby, 0.5f);
    EXPECT_EQ(BgmClip(), "Lobby");
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.5f);
    EXPECT_EQ(audio->PlayCount(), 1);
    SoundManager::PlayBGM(BGM::Lobby);  // already holding it: goes on undisturbed
    EXPECT_EQ(audio->PlayCount(), 1);
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.5f);
    SoundManager::PlayBGM(BGM::Lobby, 1, 0, true);  // forced: from the start
    EXPECT_EQ(audio->PlayCount(), 2);
    SoundManager::PlayBGM(BGM::Max);
    SoundManager::PlayBGM(static_cast<BGM>(-1));
    EXPECT_EQ(audio->PlayCount(), 2);

    SoundManager::SetBGMMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1);  // from the next change on
    // The last argument turns looping off, and the volume is 0.8 * 0.5 = 0.4 under the new master.
    SoundManager::PlayBGM(BGM::InGame, 0.8f, 0, false, false);
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.4f);
    EXPECT_FALSE(audio->Plays().back().loop);
    // A plain switch also moves the fade target, so the target names the current track even when
    // no fade has run.
    EXPECT_EQ(sound->GetFadeBGMTarget(), BGM::InGame);
    sound->ExecStopBGM();
    EXPECT_FALSE(Bgm().IsPlaying());
}

TEST_F(SoundFixture, CrossFadeOutSwitchInAndTheLastTargetWins)
{
    SoundManager::PlayBGM(BGM::Lobby);
    Frame();
    // 1 s fade at 0.25 s frames: 0.75, 0.5, 0.25, 0, switch, 0.25, 0.5, 0.75, 1.
    SoundManager::PlayBGMCrossFade(BGM::InGame, 1, true, 1);
    EXPECT_TRUE(sound->IsBusyCrossFade());
    // The first step of the fade is taken inside the call itself, before another frame passes.
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.75f);
    Frame();
    SoundManager::PlayBGMCrossFade(BGM::InGameSafety);  // during the fade-out: only the target changes
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.5f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0);
    // Silence and the switch fall in different frames: the old clip is still held at volume 0, and
    // the next frame brings the new one.
    EXPECT_EQ(BgmClip(), "Lobby");
    Frame();
    EXPECT_EQ(BgmClip(), "InGameSafety");
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.25f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1);
    // Full volume is not yet the end; the fade reports itself finished one frame later.
    EXPECT_TRUE(sound->IsBusyCrossFade());
    Frame();
    EXPECT_FALSE(sound->IsBusyCrossFade());
    EXPECT_EQ(audio->PlayCount(), 2);  // Lobby, then straight to InGameSafety
    EXPECT_EQ(log, (std::vector<std::string>{"BGM Fade Out.", "BGM Fade In.", "BGM Fade complete."}));
}

TEST_F(SoundFixture, CrossFadeRestartsForATargetAskedDuringTheFadeIn)
{
    SoundManager::PlayBGM(BGM::Lobby);
    Frame();
    SoundManager::PlayBGMCrossFade(BGM::InGame, 0.5f, true, 0.8f);  // 0.5, 0, switch and 0.5, 1
    Frame();
    Frame();
    EXPECT_EQ(BgmClip(), "InGame");
    EXPECT_TRUE(sound->IsBusyCrossFade());
    SoundManager::PlayBGMCrossFade(BGM::InGameSafety, 3, false, 0.6f);  // the running fade keeps its own time
    Frame();
    // Fade Out and Fade In so far. The volume is up, but completion is noticed in the next frame.
    EXPECT_EQ(log.size(), 2u);
    Frame();
    // The fade-in ended on the wrong track: a new fade starts at once, from just above 1.
    EXPECT_TRUE(sound->IsBusyCrossFade());
    EXPECT_GT(sound->GetFadeBGMVolume(), 0.4f);
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[2], "BGM Fade complete.");
    EXPECT_EQ(log[4], "BGM Fade Restart.");
    // The new fade takes its first step, and logs it, before the restart line is written, so Fade
    // Out stands at 3 and Restart at 4.
    EXPECT_EQ(log[3], "BGM Fade Out.");
    // The frame limit makes a fade that never ends fail the next check instead of hanging the
    // test.
    for (int i = 0; i < 8 && sound->IsBusyCrossFade(); ++i) Frame();
    EXPECT_FALSE(sound->IsBusyCrossFade());
    EXPECT_EQ(BgmClip(), "InGameSafety");
    EXPECT_TRUE(audio->Plays().back().loop);  // the restart keeps the loop flag of the first fade
    EXPECT_NEAR(Bgm().Volume(), 0.6f, 1e-5f);   // and the volume of the last request
    EXPECT_EQ(log.back(), "BGM Fade complete.");
}

TEST_F(SoundFixture, CrossFadeWithoutTimeDoesNothing)
{
    SoundManager::PlayBGM(BGM::Lobby);
    SoundManager::PlayBGMCrossFade(BGM::InGame, 0);
    SoundManager::PlayBGMCrossFade(BGM::InGame, -1);
    SoundManager::PlayBGMCrossFade(BGM::Max, 1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(BgmClip(), "Lobby");
    EXPECT_FALSE(sound->IsBusyCrossFade());
    // An empty log shows that no fade began, not even one that was dropped later.
    EXPECT_TRUE(log.empty());
}

TEST_F(SoundFixture, SaveRecordSwitchesSilenceNewSounds)
{
    SoundManager::PlayBGM(BGM::Lobby);
    // The record comes into play here; the other tests have no save manager, and their sounds play
    // all the same.
    GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    SaveDataGlobal& record = *SaveDataManager::GetCurrentSaveData();
    ASSERT_TRUE(record.isPlaySE && record.isPlayBGM);
    EXPECT_EQ(SoundManager::PlaySE(SE::Select), 0);

    record.isPlaySE = false;
    // A new frame lifts the once-per-frame rule for Select, so its refusal below can come just
    // from the switch.
    Frame();
    for (SE e : {SE::Select, SE::NekoShot, SE::BoxBreak}) EXPECT_EQ(SoundManager::PlaySE(e), -1);
    record.isPlaySE = true;
    // NekoShot was refused earlier in this same frame and still plays now: a refused request
    // neither counts as the frame's one play nor takes a voice. Select had voice 0, so this is 1.
    EXPECT_EQ(SoundManager::PlaySE(SE::NekoShot), 1);

    // Music off: no request changes anything; what already plays goes on.
    record.isPlayBGM = false;
    const long plays = audio->PlayCount();
    SoundManager::PlayBGM(BGM::InGame, 0.3f, 0, true);
    SoundManager::PlayBGMCrossFade(BGM::InGameSafety, 1, true, 0.3f);
    // Ten frames are 2.5 s, longer than the 1 s fade asked for, so a fade that had started would
    // show.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(audio->PlayCount(), plays);
    EXPECT_EQ(BgmClip(), "Lobby");
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1);
    // The target must stay too; a changed one could start a switch once music is turned on again.
    EXPECT_EQ(sound->GetFadeBGMTarget(), BGM::Lobby);
    EXPECT_FALSE(sound->IsBusyCrossFade());
    record.isPlayBGM = true;
    SoundManager::PlayBGM(BGM::InGame);
    EXPECT_EQ(BgmClip(), "InGame");
}

// Tunes made on demand exist only while they play (or are about to): each is made when first
// asked for, let go when another takes over, and made again when it comes back.
TEST_F(SoundFixture, MadeTunesAreMadeWhenPlayedAndLetGoAfter)
{
    std::vector<std::string> made;
    sound->m_AudioClipBGM.clear();
    sound->m_MakeBGM = [&made](BGM t) {
        const char* names[] = {"Lobby", "InGame", "InGameSafety"};
        made.push_back(names[static_cast<int>(t)]);
        return Clip(made.back(), 30);
    };
    SoundManager::PlayBGM(BGM::Lobby);
    std::weak_ptr<const AudioClip> lobby = Bgm().clip;
    EXPECT_EQ(made, (std::vector<std::string>{"Lobby"}));
    SoundManager::PlayBGM(BGM::Lobby);  // still held: not made again
    EXPECT_EQ(made.size(), 1u);

    SoundManager::PlayBGM(BGM::InGame);
    EXPECT_EQ(BgmClip(), "InGame");
    EXPECT_TRUE(lobby.expired());

    // A cross-fade makes its target at once and lets the old tune go at the switch.
    SoundManager::PlayBGMCrossFade(BGM::InGameSafety, 0.5f);
    std::weak_ptr<const AudioClip> inGame = Bgm().clip;
    EXPECT_EQ(made.back(), "InGameSafety");
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(BgmClip(), "InGameSafety");
    EXPECT_TRUE(inGame.expired());
    SoundManager::PlayBGM(BGM::Lobby);
    EXPECT_EQ(made, (std::vector<std::string>{"Lobby", "InGame", "InGameSafety", "Lobby"}));
    EXPECT_EQ(BgmClip(), "Lobby");

    // Music off: nothing is made for a request that plays nothing.
    GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    SaveDataManager::GetCurrentSaveData()->isPlayBGM = false;
    SoundManager::PlayBGM(BGM::InGame);
    SoundManager::PlayBGMCrossFade(BGM::InGameSafety);
    EXPECT_EQ(made.size(), 4u);
}
