#pragma once
// The audio subsystem: numbered voices that play one clip each at a volume, once or looping,
// at once or after a delay. The shared part here keeps each voice's state and the delays;
// a device (SDL_mixer) makes the sound. Without a device a voice plays silently for its
// clip's length, so everything behaves the same headless. The null backend also records
// every start for tests.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Subsystem.h"

namespace engine {

class AudioBackend : public Subsystem {
public:
    ~AudioBackend() override = default;

    int CreateVoice();
    void DestroyVoice(int voice);
    // Starts clip on the voice (cutting off what it played) after delay seconds, 0: now.
    void Play(int voice, AudioClipRef clip, float volume, bool loop, float delay = 0);
    void Stop(int voice);
    // 0..1; applies to a playing voice at once.
    void SetVolume(int voice, float volume);
    // True from Play until the clip ends (never for a loop) or Stop, including a delay.
    bool IsPlaying(int voice) const;
    int VoiceCount() const;

    // Starts delayed voices and ends silent ones, by the real frame time.
    void BeginFrame() override;

    struct PlayRecord {
        int voice;
        std::string clip;
        float volume;
        bool loop;
        float time;  // real seconds since the backend was made, when the sound started
    };
    // The most recent starts (at most kMaxRecords), oldest first; filled when recording.
    const std::deque<PlayRecord>& Plays() const { return _plays; }
    long PlayCount() const { return _playCount; }
    void ClearPlays() { _plays.clear(); }
    static constexpr size_t kMaxRecords = 4096;

protected:
    explicit AudioBackend(bool record) : _record(record) {}
    // Device hooks; the defaults make no sound.
    virtual bool HasDevice() const { return false; }
    virtual void DeviceStart(int /*voice*/, const AudioClipRef& /*clip*/, float /*volume*/, bool /*loop*/) {}
    virtual void DeviceStop(int /*voice*/) {}
    virtual void DeviceVolume(int /*voice*/, float /*volume*/) {}
    virtual bool DevicePlaying(int /*voice*/) const { return false; }

private:
    struct Voice {
        bool used = false;
        AudioClipRef clip;
        float volume = 1;
        bool loop = false;
        bool pending = false;  // waiting out its delay
        bool playing = false;
        float delay = 0;
        float endsAt = 0;  // silent playback: when a one-shot ends
    };
    Voice* Get(int voice);
    const Voice* Get(int voice) const;
    void Start(int index, Voice& v);

    std::vector<Voice> _voices;
    bool _record;
    std::deque<PlayRecord> _plays;
    long _playCount = 0;
    float _clock = 0;
};

// No device: silent voices, every start recorded (tests and --headless).
class NullAudioBackend final : public AudioBackend {
public:
    NullAudioBackend() : AudioBackend(true) {}
};

}  // namespace engine
