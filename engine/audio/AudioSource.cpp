/*
 * Ties a component to one backend voice, obtained in Awake and given back in OnDestroy, with
 * playback calls passed through in between. Without a backend the pointer stays null and no sound
 * call is made.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioSource::Awake()
{
    _backend = Engine::Current().Get<AudioBackend>();
    if (_backend) _voice = _backend->CreateVoice();
}

void AudioSource::OnDestroy()
{
    if (_backend) _backend->DestroyVoice(_voice);
    // Forgotten at once, because the backend may hand the same voice number to another source.
    _backend = nullptr;
    _voice = -1;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_backend) _backend->SetVolume(_voice, _volume);
}

void AudioSource::PlayDelayed(float seconds)
{
    if (_backend && clip && IsActiveAndEnabled()) _backend->Play(_voice, clip, _volume, loop, std::max(seconds, 0.0f));
}

void AudioSource::Stop()
{
    if (_backend) _backend->Stop(_voice);
}

bool AudioSource::IsPlaying() const { return _backend && _backend->IsPlaying(_voice); }

}  // namespace engine
