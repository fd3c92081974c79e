#pragma once
// A sound held in memory: mono signed 16-bit samples at a sample rate. Backends convert it
// to the device's format once, when it is first played, unless it is in the mixing format.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // The device mixes at this rate, in mono: clips made so play from their own samples, with
    // no converted copy (four times the clip's size at 44.1 kHz stereo).
    static constexpr int kMixRate = 22050;

    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    const std::vector<int16_t>& Samples() const { return _samples; }
    // Seconds.
    float Length() const { return static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate); }

private:
    std::string _name;
    int _sampleRate;
    std::vector<int16_t> _samples;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
