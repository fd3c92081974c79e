/*
 * Runs AudioSource components against the null backend, which plays no sound but records plays and
 * voices, so clip ends, delays and loops can be checked by stepping the engine. Each source holds
 * one backend voice from the moment it is added until its object is destroyed. The last test
 * leaves the backend out.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {
// The sample count sets the length: 0.5 s gives 11025 samples at 22050 per second.
AudioClipRef Tone(std::string name, float seconds)
{
    return std::make_shared<const AudioClip>(std::move(name), 22050,
                                             std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 1000));
}
}  // namespace

TEST(AudioSource, PlaysDelaysLoopsAndStopsOnTheNullBackend)
{
    Engine engine;
    auto* audio = engine.Add<NullAudioBackend>();
    auto* go = GameObject::Create("Voice");
    auto* a = go->AddComponent<AudioSource>();
    auto* b = go->AddComponent<AudioSource>();
    EXPECT_EQ(audio->VoiceCount(), 2);

    a->Play();  // no clip: nothing
    EXPECT_FALSE(a->IsPlaying());
    a->clip = Tone("beep", 0.5f);
    a->SetVolume(2);  // clamped
    a->Play();
    ASSERT_EQ(audio->Plays().size(), 1u);
    EXPECT_EQ(audio->Plays()[0].clip, "beep");
    EXPECT_FLOAT_EQ(audio->Plays()[0].volume, 1);
    // 0.4 s is inside the 0.5 s clip and 0.6 s is past it, so neither check sits on the boundary.
    engine.RunFrames(4, 0.1f);
    EXPECT_TRUE(a->IsPlaying());
    engine.RunFrames(2, 0.1f);
    EXPECT_FALSE(a->IsPlaying());  // a one-shot ends with its clip

    // Delayed: playing (waiting) at once, started after the delay, by real time.
    engine.GetTime().timeScale = 0;
    b->clip = Tone("hum", 0.2f);
    b->loop = true;
    // Two frames reach 0.2 s, short of the delay; the third reaches 0.3 s and starts the clip.
    b->PlayDelayed(0.25f);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(audio->PlayCount(), 1);
    engine.RunFrames(2, 0.1f);
    EXPECT_EQ(audio->PlayCount(), 1);
    engine.Step(0.1f);
    ASSERT_EQ(audio->PlayCount(), 2);
    EXPECT_TRUE(audio->Plays().back().loop);
    engine.RunFrames(10, 0.1f);
    EXPECT_TRUE(b->IsPlaying());  // loops on
    b->Stop();
    EXPECT_FALSE(b->IsPlaying());

    // Switching the object off stops its voices; destroying frees them.
    b->Play();
    go->SetActive(false);
    EXPECT_FALSE(b->IsPlaying());
    Object::Destroy(go);
    engine.Step(0.1f);
    EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST(AudioSource, SilentWithoutAnAudioSubsystem)
{
    Engine engine;
    auto* a = GameObject::Create("Voice")->AddComponent<AudioSource>();
    a->clip = Tone("beep", 1);
    a->Play();
    EXPECT_FALSE(a->IsPlaying());
}
