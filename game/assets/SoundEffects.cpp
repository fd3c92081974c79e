// The effects, each a few notes: a recipe per effect, in the order of audio/SoundEffectList.h.
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

#include "game/assets/SoundAssets.h"
#include "game/assets/Synth.h"
#include "game/audio/SoundEffectList.h"

namespace game {

namespace {

// A bubbly upward "bloop".
engine::AudioClipRef MakePopOpen(const std::string& name)
{
    Synth s(0.2f);
    s.Add({.length = 0.12f, .freq = 420, .freqEnd = 1100, .wave = Wave::Sine, .amp = 0.6f, .release = 0.05f});
    s.Add({.start = 0.03f, .length = 0.09f, .freq = 840, .freqEnd = 2200, .wave = Wave::Triangle, .amp = 0.2f,
           .release = 0.05f});
    return s.ToClip(name, 0.6f);
}

// The same bloop falling.
engine::AudioClipRef MakePopClose(const std::string& name)
{
    Synth s(0.18f);
    s.Add({.length = 0.1f, .freq = 1000, .freqEnd = 380, .wave = Wave::Sine, .amp = 0.6f, .release = 0.05f});
    s.Add({.length = 0.08f, .freq = 2000, .freqEnd = 760, .wave = Wave::Triangle, .amp = 0.15f, .release = 0.04f});
    return s.ToClip(name, 0.55f);
}

// A short, bright button click.
engine::AudioClipRef MakeSelect(const std::string& name)
{
    Synth s(0.07f);
    s.Add({.length = 0.002f, .wave = Wave::Noise, .amp = 0.5f, .attack = 0.0005f, .release = 0.006f,
           .filterHz = 3000, .bandQ = 1.5f});
    s.Add({.length = 0.02f, .freq = 1500, .freqEnd = 1200, .wave = Wave::Square, .duty = 0.3f, .amp = 0.35f,
           .attack = 0.001f, .release = 0.03f, .filterHz = 4000});
    return s.ToClip(name, 0.5f);
}

// A cannon shot, a crack and a dropping "pew" over a thump.
engine::AudioClipRef MakeNekoShot(const std::string& name)
{
    Synth s(0.3f);
    s.Add({.length = 0.03f, .wave = Wave::Noise, .amp = 0.8f, .attack = 0.001f, .release = 0.12f,
           .filterHz = 6000, .filterEndHz = 800});
    s.Add({.length = 0.14f, .freq = 900, .freqEnd = 160, .wave = Wave::Square, .duty = 0.4f, .amp = 0.35f,
           .attack = 0.001f, .release = 0.05f, .filterHz = 3000});
    s.Add({.length = 0.1f, .freq = 120, .freqEnd = 50, .wave = Wave::Sine, .amp = 0.7f, .attack = 0.001f,
           .release = 0.08f});
    return s.ToClip(name, 0.8f);
}

// A springy "boing".
engine::AudioClipRef MakeNekoJump(const std::string& name)
{
    Synth s(0.35f);
    s.Add({.length = 0.22f, .freq = 180, .freqEnd = 620, .wave = Wave::Triangle, .amp = 0.6f, .release = 0.1f,
           .vibratoHz = 28, .vibratoCents = 60});
    return s.ToClip(name, 0.6f);
}

// A bright rising jingle, C E G C with a chord to end.
engine::AudioClipRef MakeLogin(const std::string& name)
{
    Synth s(1.1f);
    const float notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k)
        s.Add({.start = 0.1f * k, .length = 0.09f, .freq = Synth::MidiHz(notes[k]), .wave = Wave::Square,
               .duty = 0.25f, .amp = 0.3f, .release = 0.06f, .filterHz = 5000});
    for (float m : {84.0f, 88.0f, 91.0f})
        s.Add({.start = 0.42f, .length = 0.3f, .freq = Synth::MidiHz(m), .wave = Wave::Triangle, .amp = 0.25f,
               .release = 0.35f, .ring = 0.4f, .vibratoHz = 6, .vibratoCents = 12});
    return s.ToClip(name, 0.7f);
}

// A cat's "nya": a buzzy voice through vowel formants, pitch up then down.
engine::AudioClipRef MakeJumpNya(const std::string& name)
{
    Synth s(0.4f);
    for (auto [f1, f2, amp] : {std::array{300.0f, 850.0f, 0.6f}, std::array{2000.0f, 1250.0f, 0.35f}}) {
        s.Add({.length = 0.26f, .freq = 520, .freqEnd = 430, .wave = Wave::Saw, .amp = amp, .attack = 0.03f,
               .release = 0.08f, .vibratoHz = 7, .vibratoCents = 40, .filterHz = f1, .filterEndHz = f2,
               .bandQ = 5});
    }
    s.Add({.start = 0.0f, .length = 0.05f, .freq = 700, .freqEnd = 900, .wave = Wave::Sine, .amp = 0.2f,
           .attack = 0.02f, .release = 0.05f});
    return s.ToClip(name, 0.7f);
}

// A deflating, sad slide down with a wobble.
engine::AudioClipRef MakeDeadFuga(const std::string& name)
{
    Synth s(0.9f);
    s.Add({.length = 0.7f, .freq = 780, .freqEnd = 160, .wave = Wave::Triangle, .amp = 0.6f, .attack = 0.02f,
           .release = 0.15f, .vibratoHz = 9, .vibratoCents = 70});
    s.Add({.length = 0.7f, .wave = Wave::Noise, .amp = 0.1f, .attack = 0.05f, .release = 0.15f,
           .filterHz = 1500, .filterEndHz = 300});
    return s.ToClip(name, 0.65f);
}

// An explosion, a crack, a roar of coarse noise and a long rumble.
engine::AudioClipRef MakeDeadBomb(const std::string& name)
{
    Synth s(1.5f);
    s.Add({.length = 0.02f, .wave = Wave::Noise, .amp = 1.0f, .attack = 0.001f, .release = 0.05f});
    s.Add({.length = 0.15f, .freq = 3000, .freqEnd = 120, .wave = Wave::Noise, .amp = 0.9f, .attack = 0.002f,
           .release = 1.1f, .ring = 0.45f, .filterHz = 5000, .filterEndHz = 400});
    s.Add({.length = 0.4f, .freq = 90, .freqEnd = 35, .wave = Wave::Sine, .amp = 0.9f, .attack = 0.003f,
           .release = 0.8f, .ring = 0.5f});
    return s.ToClip(name, 0.95f);
}

// The tank's engine, a low putt-putt rumble.
engine::AudioClipRef MakeMove(const std::string& name)
{
    Synth s(0.3f);
    for (int k = 0; k < 4; ++k)
        s.Add({.start = 0.07f * k, .length = 0.03f, .freq = 70, .freqEnd = 55, .wave = Wave::Square,
               .duty = 0.3f, .amp = 0.5f, .attack = 0.003f, .release = 0.03f, .filterHz = 400});
    s.Add({.length = 0.26f, .freq = 400, .wave = Wave::Noise, .amp = 0.12f, .attack = 0.02f, .release = 0.03f,
           .filterHz = 500});
    return s.ToClip(name, 0.45f);
}

// A jet burst, hiss rising with a whine on top.
engine::AudioClipRef MakeMoveTurbo(const std::string& name)
{
    Synth s(0.5f);
    s.Add({.length = 0.35f, .wave = Wave::Noise, .amp = 0.7f, .attack = 0.04f, .release = 0.12f,
           .filterHz = 600, .filterEndHz = 4000, .bandQ = 1.2f});
    s.Add({.length = 0.35f, .freq = 500, .freqEnd = 1400, .wave = Wave::Saw, .amp = 0.12f, .attack = 0.05f,
           .release = 0.1f, .filterHz = 2500});
    return s.ToClip(name, 0.6f);
}

// A harsh metallic hit.
engine::AudioClipRef MakeDamage(const std::string& name)
{
    Synth s(0.25f);
    s.Add({.length = 0.01f, .wave = Wave::Noise, .amp = 0.8f, .attack = 0.001f, .release = 0.08f});
    s.Add({.length = 0.06f, .freq = 220, .freqEnd = 90, .wave = Wave::Square, .amp = 0.5f, .attack = 0.001f,
           .release = 0.1f, .filterHz = 2500});
    s.Add({.length = 0.02f, .freq = 1870, .wave = Wave::Sine, .amp = 0.25f, .attack = 0.001f, .release = 0.15f,
           .ring = 0.05f});
    return s.ToClip(name, 0.75f);
}

// A coin pick-up, two quick rising tones.
engine::AudioClipRef MakeItemGet(const std::string& name)
{
    Synth s(0.45f);
    s.Add({.length = 0.07f, .freq = Synth::MidiHz(83), .wave = Wave::Square, .duty = 0.5f, .amp = 0.35f,
           .release = 0.01f});
    s.Add({.start = 0.07f, .length = 0.2f, .freq = Synth::MidiHz(88), .wave = Wave::Square, .duty = 0.5f,
           .amp = 0.35f, .release = 0.15f, .ring = 0.15f});
    return s.ToClip(name, 0.55f);
}

// An alarm, three fast high beeps.
engine::AudioClipRef MakeMineTrigger(const std::string& name)
{
    Synth s(0.42f);
    for (int k = 0; k < 3; ++k)
        s.Add({.start = 0.12f * k, .length = 0.07f, .freq = 1760, .wave = Wave::Square, .amp = 0.4f,
               .release = 0.01f, .filterHz = 5000});
    return s.ToClip(name, 0.55f);
}

// A zap, a fast falling sine with a buzzy edge.
engine::AudioClipRef MakeLaserShot(const std::string& name)
{
    Synth s(0.28f);
    s.Add({.length = 0.18f, .freq = 2600, .freqEnd = 260, .wave = Wave::Sine, .amp = 0.6f, .attack = 0.001f,
           .release = 0.06f});
    s.Add({.length = 0.18f, .freq = 1300, .freqEnd = 130, .wave = Wave::Square, .duty = 0.15f, .amp = 0.15f,
           .attack = 0.001f, .release = 0.06f, .filterHz = 4000});
    return s.ToClip(name, 0.65f);
}

// Ignition thump and a whoosh that trails away.
engine::AudioClipRef MakeRocketShot(const std::string& name)
{
    Synth s(0.7f);
    s.Add({.length = 0.06f, .freq = 110, .freqEnd = 55, .wave = Wave::Sine, .amp = 0.8f, .attack = 0.002f,
           .release = 0.1f});
    s.Add({.length = 0.45f, .wave = Wave::Noise, .amp = 0.8f, .attack = 0.01f, .release = 0.2f,
           .filterHz = 3500, .filterEndHz = 500, .bandQ = 1.5f});
    return s.ToClip(name, 0.8f);
}

// A mechanical clunk, then a click of the latch.
engine::AudioClipRef MakeMineSet(const std::string& name)
{
    Synth s(0.25f);
    s.Add({.length = 0.04f, .freq = 140, .freqEnd = 80, .wave = Wave::Square, .amp = 0.5f, .attack = 0.001f,
           .release = 0.05f, .filterHz = 800});
    s.Add({.start = 0.1f, .length = 0.004f, .wave = Wave::Noise, .amp = 0.6f, .attack = 0.0005f,
           .release = 0.02f, .filterHz = 4000, .bandQ = 2});
    s.Add({.start = 0.1f, .length = 0.02f, .freq = 2400, .wave = Wave::Sine, .amp = 0.2f, .attack = 0.001f,
           .release = 0.04f, .ring = 0.02f});
    return s.ToClip(name, 0.6f);
}

// A two-tone message chime.
engine::AudioClipRef MakeRecieveChat(const std::string& name)
{
    Synth s(0.8f);
    const float notes[] = {Synth::MidiHz(81), Synth::MidiHz(88)};
    for (int k = 0; k < 2; ++k) {
        s.Add({.start = 0.12f * k, .length = 0.05f, .freq = notes[k], .wave = Wave::Sine, .amp = 0.5f,
               .attack = 0.002f, .release = 0.5f, .ring = 0.25f});
        s.Add({.start = 0.12f * k, .length = 0.05f, .freq = notes[k] * 2.76f, .wave = Wave::Sine, .amp = 0.1f,
               .attack = 0.002f, .release = 0.2f, .ring = 0.08f});
    }
    return s.ToClip(name, 0.55f);
}

// A refusing buzz, "bu-bu".
engine::AudioClipRef MakeButtonNG(const std::string& name)
{
    Synth s(0.35f);
    for (int k = 0; k < 2; ++k)
        s.Add({.start = 0.14f * k, .length = 0.1f, .freq = 170, .wave = Wave::Square, .amp = 0.45f,
               .release = 0.02f, .filterHz = 1500});
    return s.ToClip(name, 0.55f);
}

// A knock on a wooden crate.
engine::AudioClipRef MakeBoxHit(const std::string& name)
{
    Synth s(0.15f);
    s.Add({.length = 0.003f, .wave = Wave::Noise, .amp = 0.5f, .attack = 0.0005f, .release = 0.01f,
           .filterHz = 2500, .bandQ = 2});
    s.Add({.length = 0.02f, .freq = 320, .freqEnd = 260, .wave = Wave::Sine, .amp = 0.7f, .attack = 0.001f,
           .release = 0.1f, .ring = 0.04f});
    s.Add({.length = 0.02f, .freq = 710, .wave = Wave::Sine, .amp = 0.2f, .attack = 0.001f, .release = 0.05f,
           .ring = 0.02f});
    return s.ToClip(name, 0.65f);
}

// A crate smashing, a thump and splintering crackles.
engine::AudioClipRef MakeBoxBreak(const std::string& name)
{
    Synth s(0.6f);
    s.Add({.length = 0.05f, .freq = 150, .freqEnd = 60, .wave = Wave::Sine, .amp = 0.7f, .attack = 0.001f,
           .release = 0.12f});
    s.Add({.length = 0.08f, .wave = Wave::Noise, .amp = 0.7f, .attack = 0.001f, .release = 0.3f, .ring = 0.12f,
           .filterHz = 2200, .bandQ = 1});
    const float at[] = {0.03f, 0.07f, 0.12f, 0.16f, 0.23f, 0.3f};
    for (int k = 0; k < 6; ++k)
        s.Add({.start = at[k], .length = 0.004f, .wave = Wave::Noise, .amp = 0.5f - 0.06f * k, .attack = 0.0005f,
               .release = 0.02f, .filterHz = 1200.0f + 500.0f * k, .bandQ = 3});
    return s.ToClip(name, 0.8f);
}

// A shot fizzling out, a small pop and hiss.
engine::AudioClipRef MakeShotBreak(const std::string& name)
{
    Synth s(0.2f);
    s.Add({.length = 0.01f, .freq = 600, .freqEnd = 300, .wave = Wave::Sine, .amp = 0.5f, .attack = 0.001f,
           .release = 0.04f});
    s.Add({.length = 0.05f, .wave = Wave::Noise, .amp = 0.35f, .attack = 0.001f, .release = 0.08f,
           .filterHz = 6000, .filterEndHz = 1500});
    return s.ToClip(name, 0.5f);
}

struct Effect {
    const char* name;
    engine::AudioClipRef (*make)(const std::string& name);
};

constexpr Effect kEffects[] = {
#define POMTARO_EFFECT(name) {#name, &Make##name},
    POMTARO_SOUND_EFFECTS(POMTARO_EFFECT)
#undef POMTARO_EFFECT
};
static_assert(std::size(kEffects) == kSoundEffectCount);

engine::AudioClipRef Make(int i)
{
    const Effect& effect = kEffects[static_cast<size_t>(i)];
    return effect.make(effect.name);
}

}  // namespace

engine::AudioClipRef MakeSoundEffect(int index)
{
    // The check has to come before Make, which indexes kNames straight away.
    if (index < 0 || index >= kSoundEffectCount) throw std::out_of_range("no sound effect " + std::to_string(index));
    return Make(index);
}

const std::vector<engine::AudioClipRef>& SoundEffectClips()
{
    // A function-local static is built once, by the first caller; other threads arriving meanwhile
    // wait for it. If a recipe throws, nothing is kept and the next call tries again.
    static const std::vector<engine::AudioClipRef> clips = [] {
        std::vector<engine::AudioClipRef> v;
        // Clips are pushed in index order, so element i of the list is effect i.
        for (int i = 0; i < kSoundEffectCount; ++i) v.push_back(Make(i));
        return v;
    }();
    return clips;
}

}  // namespace game
