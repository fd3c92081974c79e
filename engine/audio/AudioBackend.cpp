/*
 * Keeps a table of voices in which a voice's number is its index, so freed slots are reused and
 * not removed. Play starts a sound at once or leaves it pending for BeginFrame, which counts down
 * the delay. With a device, the device says whether a voice still sounds; without one, _clock and
 * endsAt decide.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

int AudioBackend::CreateVoice()
{
    for (size_t i = 0; i < _voices.size(); ++i)
        if (!_voices[i].used) {
            // The lowest free slot is taken and reset: after voice 1 of 0 to 2 is destroyed, the
            // next voice is 1 again.
            _voices[i] = Voice{};
            _voices[i].used = true;
            return static_cast<int>(i);
        }
    _voices.push_back(Voice{});
    _voices.back().used = true;
    return static_cast<int>(_voices.size() - 1);
}

void AudioBackend::DestroyVoice(int voice)
{
    if (Voice* v = Get(voice)) {
        Stop(voice);
        *v = Voice{};
    }
}

AudioBackend::Voice* AudioBackend::Get(int voice)
{
    // A number out of range, -1 included, or a freed slot gives null, which the callers treat as
    // nothing to do.
    if (voice < 0 || voice >= static_cast<int>(_voices.size()) || !_voices[voice].used) return nullptr;
    return &_voices[voice];
}

const AudioBackend::Voice* AudioBackend::Get(int voice) const { return const_cast<AudioBackend*>(this)->Get(voice); }

int AudioBackend::VoiceCount() const
{
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.used; }));
}

void AudioBackend::Play(int voice, AudioClipRef clip, float volume, bool loop, float delay)
{
    Voice* v = Get(voice);
    if (!v || !clip) return;
    // A voice still waiting out its delay has nothing on the device to stop.
    if (v->playing) DeviceStop(voice);
    v->clip = std::move(clip);
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    v->loop = loop;
    v->playing = false;
    v->pending = delay > 0;
    v->delay = delay;
    if (!v->pending) Start(voice, *v);
}

void AudioBackend::Start(int index, Voice& v)
{
    v.pending = false;
    v.playing = true;
    v.endsAt = _clock + v.clip->Length();
    DeviceStart(index, v.clip, v.volume, v.loop);
    ++_playCount;
    if (_record) {
        // The oldest record makes room for the new one, while _playCount goes on counting.
        if (_plays.size() >= kMaxRecords) _plays.pop_front();
        _plays.push_back({index, v.clip->Name(), v.volume, v.loop, _clock});
    }
}

void AudioBackend::Stop(int voice)
{
    Voice* v = Get(voice);
    if (!v) return;
    if (v->playing) DeviceStop(voice);
    v->playing = false;
    v->pending = false;
}

void AudioBackend::SetVolume(int voice, float volume)
{
    Voice* v = Get(voice);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    if (v->playing) DeviceVolume(voice, v->volume);
}

bool AudioBackend::IsPlaying(int voice) const
{
    const Voice* v = Get(voice);
    if (!v) return false;
    if (v->pending) return true;
    if (!v->playing) return false;
    // With a device, playing stays set after a one-shot has run out, so the flag alone cannot
    // answer.
    if (HasDevice()) return DevicePlaying(voice);
    return v->loop || _clock < v->endsAt;
}

void AudioBackend::BeginFrame()
{
    // Sound runs in real time, whatever the game's time scale.
    Engine* e = Engine::CurrentOrNull();
    float dt = e ? e->GetTime().unscaledDeltaTime : 0;
    _clock += dt;
    for (size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (!v.used) continue;
        if (v.pending) {
            v.delay -= dt;
            // A delay of 0.05 s with frames of 0.02 s leaves 0.03, 0.01 and -0.01, so the sound
            // starts in the third frame.
            if (v.delay <= 0) Start(static_cast<int>(i), v);
        } else if (v.playing && !v.loop && !HasDevice() && _clock >= v.endsAt) {
            v.playing = false;
        }
    }
}

}  // namespace engine
