#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Engine.h"

using namespace engine;

// SDL's dummy driver mixes without a sound card, so the device path runs anywhere.
TEST(SdlAudioBackend, PlaysThroughMixerChannels)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    auto* audio = engine.Add<SdlAudioBackend>();
    ASSERT_TRUE(audio->IsOpen());
    auto* go = GameObject::Create("Voices");
    std::vector<AudioSource*> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(go->AddComponent<AudioSource>());  // more than the first allocation
    auto clip = std::make_shared<const AudioClip>("tone", 22050, std::vector<int16_t>(22050 * 2, 3000));
    for (auto* v : voices) {
        v->clip = clip;
        v->loop = true;
        v->Play();
    }
    EXPECT_TRUE(voices.back()->IsPlaying());
    voices.back()->SetVolume(0.5f);
    voices.back()->Stop();
    EXPECT_FALSE(voices.back()->IsPlaying());
    EXPECT_TRUE(voices.front()->IsPlaying());

    // The mixer's channels are the process's: a second client on another thread plays silently
    // instead of on the first one's voices.
    std::thread([] {
        Engine other;
        EXPECT_FALSE(other.Add<SdlAudioBackend>()->IsOpen());
    }).join();
    EXPECT_TRUE(voices.front()->IsPlaying());
    unsetenv("SDL_AUDIODRIVER");
}

// Clips in the mixing format play from their own samples; others from a converted copy.
TEST(SdlAudioBackend, ClipsInTheMixingFormatPlayWithoutACopy)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    auto* audio = engine.Add<SdlAudioBackend>();
    ASSERT_TRUE(audio->IsOpen());
    auto* go = GameObject::Create("Voices");
    auto* own = go->AddComponent<AudioSource>();
    own->clip = std::make_shared<const AudioClip>("own", AudioClip::kMixRate, std::vector<int16_t>(AudioClip::kMixRate, 3000));
    own->loop = true;
    own->Play();
    EXPECT_TRUE(own->IsPlaying());
    EXPECT_EQ(audio->ConvertedBytes(), 0u);
    auto* other = go->AddComponent<AudioSource>();
    other->clip = std::make_shared<const AudioClip>("other", 44100, std::vector<int16_t>(44100, 3000));
    other->loop = true;
    other->Play();
    EXPECT_TRUE(other->IsPlaying());
    EXPECT_GT(audio->ConvertedBytes(), 0u);
    unsetenv("SDL_AUDIODRIVER");
}

// A clip that only the mixer still holds is freed when the next new clip comes; one that a
// voice still plays stays.
TEST(SdlAudioBackend, ClipsNobodyHoldsAreFreed)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    auto* audio = engine.Add<SdlAudioBackend>();
    ASSERT_TRUE(audio->IsOpen());
    auto* go = GameObject::Create("Voices");
    auto* voice = go->AddComponent<AudioSource>();
    auto* kept = go->AddComponent<AudioSource>();
    auto tone = [](const char* name) {
        return std::make_shared<const AudioClip>(name, AudioClip::kMixRate, std::vector<int16_t>(AudioClip::kMixRate, 3000));
    };
    kept->clip = tone("kept");
    kept->loop = true;
    kept->Play();
    std::weak_ptr<const AudioClip> keptClip = kept->clip;
    kept->clip = nullptr;  // the voice still plays it
    voice->clip = tone("first");
    voice->Play();
    std::weak_ptr<const AudioClip> first = voice->clip;

    voice->clip = tone("second");
    EXPECT_FALSE(first.expired());
    voice->Play();
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(keptClip.expired());
    EXPECT_TRUE(kept->IsPlaying());
    unsetenv("SDL_AUDIODRIVER");
}
