#pragma once
// A small additive synthesizer for the game's sounds: notes of a waveform with a pitch sweep,
// vibrato, an envelope and an optional swept filter, mixed into a float buffer that becomes
// an audio clip. Deterministic: the same notes give the same samples.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

enum class Wave {
    Sine,
    Square,    // pulse of width `duty`
    Triangle,
    Saw,
    Noise,     // white; with a frequency, held per period (a coarse, pitched hiss)
};

struct Note {
    float start = 0;    // seconds into the buffer
    float length = 0.1f;  // seconds held; the release follows
    float freq = 440;     // Hz
    float freqEnd = 0;    // Hz at the end of the length (exponential sweep); 0: steady
    Wave wave = Wave::Sine;
    float duty = 0.5f;
    float amp = 0.5f;
    float attack = 0.005f;
    float decay = 0.0f;     // seconds from the peak down to sustain
    float sustain = 1.0f;   // level held after the decay
    float release = 0.03f;  // seconds to silence after the length
    float ring = 0;         // > 0: an exponential fade with this time constant (bells, plucks)
    float vibratoHz = 0;
    float vibratoCents = 0;
    float filterHz = 0;     // low-pass cut-off (0: none); with bandQ > 0 a band-pass centre
    float filterEndHz = 0;  // cut-off at the end of the length; 0: steady
    float bandQ = 0;
    bool highPass = false;  // the filter keeps what is above the cut-off
};

class Synth {
public:
    static constexpr int kRate = engine::AudioClip::kMixRate;  // played as made, no copy
    explicit Synth(float seconds);

    void Add(const Note& note);
    // Folds everything past `loopSeconds` onto the start and cuts there, so the buffer loops
    // without a click (the release of the last notes sounds over the first ones).
    void FoldLoop(float loopSeconds);
    float Seconds() const { return static_cast<float>(_buf.size()) / kRate; }
    // Scales to the given peak (0..1) and converts to 16-bit samples.
    engine::AudioClipRef ToClip(std::string name, float peak = 0.85f) const;

    static float MidiHz(float midi);

private:
    std::vector<float> _buf;
    uint32_t _noise = 0x9e3779b9u;
};

}  // namespace game
