/*
 * Takes over a clip's name and samples and throws for a sample rate outside 8000 to 192000, which
 * also keeps Length from dividing by zero.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _samples(std::move(samples))
{
    if (_sampleRate < 8000 || _sampleRate > 192000)
        throw std::invalid_argument("audio clip " + _name + ": sample rate out of range");
}

}  // namespace engine
