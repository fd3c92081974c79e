// The three looping tunes, written as note lists over a beat grid: eight bars each.
#include <stdexcept>
#include <string>
#include <vector>

#include "game/assets/SoundAssets.h"
#include "game/assets/Synth.h"

namespace game {

namespace {

// Start and length count in beats, the pitch in MIDI semitones; it is a float so that Line can
// shift it by fractions.
struct Step {
    float beat, beats, midi;
};

class Tune {
public:
    // The synth gets 2.5 seconds beyond the loop as room for notes that ring past the last beat.
    // 32 beats at 108 a minute last 17.8 seconds, so it is made 20.3 long.
    Tune(float bpm, int beats) : _spb(60.0f / bpm), _beats(beats), _synth(beats * _spb + 2.5f) {}

    float At(float beat) const { return beat * _spb; }
    float Beats(float beats) const { return beats * _spb; }
    void Add(Note n) { _synth.Add(n); }

    void Kick(float beat, float amp = 0.9f)
    {
        // The quick fall from 150 to 45 Hz makes the thump.
        Add({.start = At(beat), .length = 0.1f, .freq = 150, .freqEnd = 45, .wave = Wave::Sine, .amp = amp,
             .attack = 0.002f, .release = 0.12f});
    }
    void Snare(float beat, float amp = 0.45f)
    {
        // Two sounds at once: a band of noise for the rattle and, below, a short falling tone at
        // 0.6 of its level for the drum's body.
        Add({.start = At(beat), .length = 0.04f, .wave = Wave::Noise, .amp = amp, .attack = 0.001f, .release = 0.14f,
             .filterHz = 1800, .bandQ = 0.7f});
        Add({.start = At(beat), .length = 0.03f, .freq = 200, .freqEnd = 150, .wave = Wave::Triangle,
             .amp = amp * 0.6f, .attack = 0.001f, .release = 0.06f});
    }
    void Hat(float beat, float amp = 0.12f, float length = 0.01f)
    {
        Add({.start = At(beat), .length = length, .wave = Wave::Noise, .amp = amp, .attack = 0.001f,
             .release = 0.04f, .filterHz = 3400, .highPass = true});
    }
    // A line of notes in one voice; `base` gives everything but the timing and the pitch.
    void Line(const std::vector<Step>& steps, Note base, float transpose = 0)
    {
        for (const Step& s : steps) {
            Note n = base;
            n.start = At(s.beat);
            // Holding a note for nine tenths of its time sets repeated notes apart: one beat at
            // 150 a minute lasts 0.4 seconds and is held for 0.36 before its release.
            n.length = Beats(s.beats) * 0.9f;
            n.freq = Synth::MidiHz(s.midi + transpose);
            Add(n);
        }
    }
    void Chord(float beat, float beats, const std::vector<float>& midi, Note base)
    {
        // The notes start together and amp applies to each, so a chord of three is louder than a
        // single note with the same base.
        for (float m : midi) Line({{beat, beats, m}}, base);
    }

    engine::AudioClipRef Finish(std::string name)
    {
        // Must come before ToClip, so that the clip is made from the folded sound; the length
        // passed is that of the loop, without the spare room.
        _synth.FoldLoop(_beats * _spb);
        return _synth.ToClip(std::move(name), 0.8f);
    }

private:
    // Declared before _synth because members are initialised in this order and the synth's length
    // is computed from _spb.
    float _spb;
    int _beats;
    Synth _synth;
};

// Lobby: a bright, easy-going tune in C major.
engine::AudioClipRef Lobby()
{
    Tune t(108, 32);
    // One chord per bar, in step with roots. The chords are inverted to stay between 55 and 67, so
    // their lowest note is not always the root and the bass needs its own table.
    const std::vector<std::vector<float>> chords = {
        {60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {55, 59, 62},
    };
    const float roots[] = {48, 45, 41, 43, 48, 45, 38, 43};
    const Note pad{.wave = Wave::Triangle, .amp = 0.07f, .attack = 0.08f, .release = 0.3f, .filterHz = 1800};
    const Note bass{.wave = Wave::Triangle, .amp = 0.3f, .attack = 0.005f, .decay = 0.1f, .sustain = 0.6f,
                    .release = 0.05f};
    for (int bar = 0; bar < 8; ++bar) {
        float b = bar * 4.0f;
        t.Chord(b, 4, chords[bar], pad);
        // Root twice, then the fifth and the octave: 48, 48, 55, 60 in the first bar.
        t.Line({{b, 1, roots[bar]}, {b + 1.5f, 0.5f, roots[bar]}, {b + 2, 1, roots[bar] + 7}, {b + 3, 1, roots[bar] + 12}},
               bass);
        t.Kick(b, 0.35f);
        t.Kick(b + 2, 0.3f);
        // Hats fall on the off-beats, between the kicks.
        for (int k = 0; k < 4; ++k) t.Hat(b + k + 0.5f, 0.06f);
    }
    // The melody fills the 32 beats exactly, its last note ending at 31.5 + 0.5, where the loop
    // starts again.
    t.Line({{0, 1, 76},    {1, 0.5f, 79},  {1.5f, 0.5f, 81}, {2, 1, 79},     {3, 0.5f, 76},    {3.5f, 0.5f, 74},
            {4, 1.5f, 72}, {5.5f, 0.5f, 74}, {6, 1, 76},     {7, 1, 72},     {8, 1, 77},       {9, 0.5f, 76},
            {9.5f, 0.5f, 74}, {10, 1, 72}, {11, 1, 69},      {12, 1, 71},    {13, 1, 74},      {14, 2, 79},
            {16, 1, 76},   {17, 0.5f, 79}, {17.5f, 0.5f, 81}, {18, 1, 84},   {19, 1, 81},      {20, 1, 79},
            {21, 0.5f, 76}, {21.5f, 0.5f, 79}, {22, 2, 81},  {24, 1, 77},    {25, 1, 74},      {26, 1, 77},
            {27, 1, 81},   {28, 1, 79},    {29, 1, 74},      {30, 1.5f, 71}, {31.5f, 0.5f, 74}},
           {.wave = Wave::Square, .duty = 0.25f, .amp = 0.12f, .attack = 0.01f, .decay = 0.15f, .sustain = 0.7f,
            .release = 0.08f, .vibratoHz = 5, .vibratoCents = 10, .filterHz = 3000});
    return t.Finish("Lobby");
}

// InGame: driving battle music in A minor, drums, a pumping bass and arpeggios.
engine::AudioClipRef InGame()
{
    Tune t(150, 32);
    // The last chord has 56 where the fourth has 55, turning E minor into E major to lead back to
    // A minor. The melody's 80 at beat 28 is the same note two octaves up, so change them
    // together.
    const std::vector<std::vector<float>> chords = {
        {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}, {52, 55, 59, 64},
        {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}, {52, 56, 59, 64},
    };
    const float roots[] = {45, 41, 43, 40, 45, 41, 43, 40};
    const Note bass{.wave = Wave::Saw, .amp = 0.25f, .attack = 0.003f, .decay = 0.08f, .sustain = 0.5f,
                    .release = 0.03f, .filterHz = 900};
    const Note arp{.wave = Wave::Square, .duty = 0.125f, .amp = 0.07f, .attack = 0.002f, .decay = 0.05f,
                   .sustain = 0.4f, .release = 0.03f, .filterHz = 3200};
    // Indices into a bar's chord, which must therefore have four notes. The eight steps are played
    // twice a bar, an octave above the written chord.
    const int order[] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 8; ++bar) {
        float b = bar * 4.0f;
        // The last of each four eighths jumps up an octave: 45, 45, 45, 57 in the first bar.
        for (int k = 0; k < 8; ++k) t.Line({{b + k * 0.5f, 0.5f, roots[bar] + (k % 4 == 3 ? 12.0f : 0.0f)}}, bass);
        for (int k = 0; k < 16; ++k) t.Line({{b + k * 0.25f, 0.25f, chords[bar][order[k % 8]] + 12}}, arp);
        for (float k : {0.0f, 2.0f, 2.5f}) t.Kick(b + k);
        t.Snare(b + 1);
        t.Snare(b + 3);
        for (int k = 0; k < 8; ++k) t.Hat(b + k * 0.5f, k % 2 ? 0.07f : 0.11f);
        // Bars 4 and 8 end with two extra snare hits that lead into the next half.
        if (bar % 4 == 3) {
            t.Snare(b + 3.5f, 0.3f);
            t.Snare(b + 3.75f, 0.35f);
        }
    }
    // The melody enters at beat 16, so the first four bars are accompaniment alone.
    t.Line({{16, 0.5f, 76}, {16.5f, 0.5f, 79}, {17, 1, 81},  {18, 0.5f, 79}, {18.5f, 0.5f, 76}, {19, 1, 74},
            {20, 1, 72},    {21, 0.5f, 74},    {21.5f, 0.5f, 76}, {22, 2, 77}, {24, 0.5f, 79},   {24.5f, 0.5f, 77},
            {25, 1, 74},    {26, 1, 79},       {27, 1, 83},  {28, 1.5f, 80}, {29.5f, 0.5f, 76}, {30, 2, 76}},
           {.wave = Wave::Square, .duty = 0.5f, .amp = 0.1f, .attack = 0.005f, .release = 0.05f, .vibratoHz = 6,
            .vibratoCents = 15, .filterHz = 3000});
    return t.Finish("InGame");
}

// InGameSafety: a calm, slow tune in F with soft pads and bells, for resting and game over.
engine::AudioClipRef InGameSafety()
{
    Tune t(84, 32);
    const std::vector<std::vector<float>> chords = {
        {53, 57, 60, 64}, {52, 55, 59, 62}, {50, 53, 57, 60}, {48, 52, 55, 59},
        {53, 57, 60, 64}, {52, 55, 59, 62}, {46, 50, 53, 57}, {48, 52, 55, 60},
    };
    // The slow release bridges the chords: a bar lasts 2.86 seconds and the pad is held for 2.57,
    // but it fades over 0.6 and so overlaps the next one.
    const Note pad{.wave = Wave::Triangle, .amp = 0.06f, .attack = 0.5f, .release = 0.6f, .filterHz = 1200};
    const Note bass{.wave = Wave::Sine, .amp = 0.3f, .attack = 0.05f, .release = 0.3f};
    for (int bar = 0; bar < 8; ++bar) {
        float b = bar * 4.0f;
        t.Chord(b, 4, chords[bar], pad);
        // The first note of each chord here is its root, so the bass is derived from it: an octave
        // below, then the fifth above that, 41 and 48 in the first bar.
        t.Line({{b, 2, chords[bar][0] - 12}, {b + 2, 2, chords[bar][0] - 5}}, bass);
        for (int k = 0; k < 8; ++k) t.Hat(b + k * 0.5f, k % 2 ? 0.025f : 0.04f, 0.02f);
    }
    const std::vector<Step> bells = {
        {0, 1, 72},  {1, 1, 76},  {2, 2, 81},  {4, 1, 79},  {5, 1, 76},  {6, 2, 71},  {8, 1, 69},
        {9, 1, 72},  {10, 2, 77}, {12, 1, 76}, {13, 1, 74}, {14, 2, 72}, {16, 1, 72}, {17, 1, 76},
        {18, 1, 81}, {19, 1, 84}, {20, 2, 83}, {22, 2, 79}, {24, 1, 77}, {25, 1, 74}, {26, 2, 70},
        {28, 2, 72}, {30, 2, 67},
    };
    t.Line(bells, {.wave = Wave::Sine, .amp = 0.2f, .attack = 0.003f, .release = 0.6f, .ring = 0.5f});
    // 19.02 semitones is three times the frequency (440 Hz becomes 1320), so this softer, shorter
    // copy sounds as an overtone of the bells and not as a second voice.
    t.Line(bells, {.wave = Wave::Sine, .amp = 0.05f, .attack = 0.003f, .release = 0.3f, .ring = 0.15f}, 19.02f);
    return t.Finish("InGameSafety");
}

}  // namespace

// Synthesises the tune anew at each call; an index outside 0 to 2 throws. kMusicCount must not
// exceed the cases here, or MusicClips throws too.
engine::AudioClipRef MakeMusic(int index)
{
    switch (index) {
    case 0: return Lobby();
    case 1: return InGame();
    case 2: return InGameSafety();
    }
    throw std::out_of_range("no tune " + std::to_string(index));
}

const std::vector<engine::AudioClipRef>& MusicClips()
{
    // One set for the whole process, rendered by the first call, which therefore takes the time of
    // all the tunes; other threads calling meanwhile wait for it. If a tune throws, nothing is
    // kept and the next call tries again.
    static const std::vector<engine::AudioClipRef> clips = [] {
        std::vector<engine::AudioClipRef> v;
        for (int i = 0; i < kMusicCount; ++i) v.push_back(MakeMusic(i));
        return v;
    }();
    return clips;
}

}  // namespace game
