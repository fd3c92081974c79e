#pragma once
// A voice on a game object: a clip, a volume, looping, play (at once or after a delay),
// stop, and whether it is playing. Switching the object or component off stops it.
// Without an audio subsystem in the engine it stays silent and never plays.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioBackend;

class AudioSource : public Component {
public:
    AudioClipRef clip;
    // Takes effect from the next Play.
    bool loop = false;
    // 0: heard the same wherever it is (the only kind the game uses).
    float spatialBlend = 0;

    float Volume() const { return _volume; }
    // Clamped to 0..1; a playing voice changes at once.
    void SetVolume(float volume);

    void Play() { PlayDelayed(0); }
    void PlayDelayed(float seconds);
    void Stop();
    bool IsPlaying() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioBackend* _backend = nullptr;
    int _voice = -1;
    float _volume = 1;
};

}  // namespace engine
