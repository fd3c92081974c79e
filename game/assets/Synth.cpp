/*
 * Renders notes into one mono float buffer and turns the result into a 16-bit clip. The
 * constructor fixes the buffer's length, Add mixes a note on top of what is there, FoldLoop may
 * then wrap the tail, and ToClip reads the finished mix without changing it. Oscillator and filter
 * state start afresh for each note, but the noise generator's state carries over from one Add to
 * the next, so the order of noise notes affects the samples.
 */
#include "game/assets/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// A sine table with one guard entry for interpolation; far cheaper than std::sin per sample.
const std::array<float, kTableSize + 1>& SineTable()
{
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        return t;
    }();
    return table;
}

inline float Sine(float phase)  // phase in cycles, 0..1
{
    const auto& t = SineTable();
    float x = phase * kTableSize;
    int i = static_cast<int>(x);
    float f = x - static_cast<float>(i);
    // Phase 1.0 gives index 4096, which the mask turns into 0; index 4095 still reads its right
    // neighbour from the guard entry.
    i &= kTableSize - 1;
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Chamberlin state-variable filter; stable below about a sixth of the sample rate.
float FilterCoefficient(float hz) { return 2 * std::sin(3.14159265f * std::min(hz, Synth::kRate * 0.16f) / Synth::kRate); }

float Envelope(const Note& n, float t)
{
    float e;
    if (t < n.attack) e = t / n.attack;
    else if (t < n.attack + n.decay) e = 1 - (1 - n.sustain) * (t - n.attack) / n.decay;
    else e = n.sustain;
    // The release scales whatever level the curve above has reached. With length 0.1 and release
    // 0.03, t = 0.115 gives a factor of 0.5. The 1e-4 floor keeps a zero release from dividing by
    // zero.
    if (t > n.length) e *= std::max(0.0f, 1 - (t - n.length) / std::max(n.release, 1e-4f));
    return e;
}

}  // namespace

Synth::Synth(float seconds) : _buf(static_cast<size_t>(std::max(seconds, 0.0f) * kRate), 0.0f) {}

float Synth::MidiHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

void Synth::Add(const Note& n)
{
    const float total = n.length + n.release;
    const size_t first = static_cast<size_t>(std::max(n.start, 0.0f) * kRate);
    // This test also keeps the subtraction below from wrapping around, as both sides are unsigned.
    if (first >= _buf.size()) return;
    const size_t count = std::min(static_cast<size_t>(total * kRate), _buf.size() - first);
    const size_t sweepEnd = static_cast<size_t>(n.length * kRate);
    const float dt = 1.0f / kRate;
    // Sweeps, vibrato and the ring are per-sample factors: no exp() in the loop.
    const float sweepMul = n.freqEnd > 0 && sweepEnd > 0 ? std::pow(n.freqEnd / n.freq, 1.0f / sweepEnd) : 1;
    const float filterMul =
        n.filterHz > 0 && n.filterEndHz > 0 && sweepEnd > 0 ? std::pow(n.filterEndHz / n.filterHz, 1.0f / sweepEnd) : 1;
    const float ringMul = n.ring > 0 ? std::exp(-dt / n.ring) : 1;
    // 1200 cents make an octave, a factor of 2, so multiplying by ln 2 gives the exponent for e.
    const float vibDepth = n.vibratoCents / 1200.0f * 0.69314718f;  // in natural-log units

    float f = n.freq, fc = n.filterHz, ring = 1;
    float g = n.filterHz > 0 ? FilterCoefficient(fc) : 0;
    const float q = n.bandQ > 0 ? 1.0f / n.bandQ : 1.4f;
    float phase = 0, vibPhase = 0;
    float held = 0;
    float low = 0, band = 0;  // state-variable filter
    float* out = _buf.data() + first;
    for (size_t k = 0; k < count; ++k) {
        if (k < sweepEnd) {
            f *= sweepMul;
            if (filterMul != 1) {
                fc *= filterMul;
                // The coefficient needs a sine, so a swept cut-off refreshes it once in 32
                // samples, about every 1.5 ms.
                if ((k & 31) == 0) g = FilterCoefficient(fc);
            }
        }
        float step = f * dt;
        if (n.vibratoHz > 0) {
            vibPhase += n.vibratoHz * dt;
            if (vibPhase >= 1) vibPhase -= 1;
            float x = vibDepth * Sine(vibPhase);
            // The first terms of exp(x): at 100 cents x is 0.0578 and the factor 1.0594, very
            // close to a true semitone.
            step *= 1 + x + 0.5f * x * x;
        }
        phase += step;
        bool wrapped = phase >= 1;
        if (wrapped) phase -= std::floor(phase);

        float s = 0;
        switch (n.wave) {
        case Wave::Sine: s = Sine(phase); break;
        case Wave::Square: s = phase < n.duty ? 1.0f : -1.0f; break;
        case Wave::Triangle: s = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Wave::Saw: s = 2 * phase - 1; break;
        case Wave::Noise:
            // With a frequency, a new value is drawn when the phase wraps; k == 0 gives the first
            // period a value too, instead of the initial 0.
            if (n.freq <= 0 || wrapped || k == 0) {
                _noise ^= _noise << 13;
                _noise ^= _noise >> 17;
                _noise ^= _noise << 5;
                held = static_cast<float>(_noise) / 2147483648.0f - 1.0f;
            }
            s = held;
            break;
        }

        // The order matters: high uses the previous sample's low and band, then band is updated
        // before low reads it.
        if (n.filterHz > 0) {
            float high = s - low - q * band;
            band += g * high;
            low += g * band;
            s = n.highPass ? high : n.bandQ > 0 ? band : low;
        }
        ring *= ringMul;
        out[k] += s * n.amp * Envelope(n, static_cast<float>(k) * dt) * ring;
    }
}

void Synth::FoldLoop(float loopSeconds)
{
    size_t loop = static_cast<size_t>(loopSeconds * kRate);
    if (loop == 0 || loop >= _buf.size()) return;
    // The modulo lets a tail longer than the loop wrap repeatedly: with loop 100, sample 250 lands
    // on 50. Writes stay below loop and reads start at it, so nothing is folded twice.
    for (size_t i = loop; i < _buf.size(); ++i) _buf[(i - loop) % loop] += _buf[i];
    _buf.resize(loop);
}

engine::AudioClipRef Synth::ToClip(std::string name, float peak) const
{
    float max = 0;
    for (float v : _buf) max = std::max(max, std::fabs(v));
    // A silent buffer gets gain 0 rather than a division by zero.
    float gain = max > 0 ? peak / max : 0;
    std::vector<int16_t> samples(_buf.size());
    for (size_t i = 0; i < _buf.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(_buf[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return std::make_shared<const engine::AudioClip>(std::move(name), kRate, std::move(samples));
}

}  // namespace game
