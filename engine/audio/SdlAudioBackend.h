#pragma once
// SDL2_mixer as the audio device: one mixer channel per voice. When no audio device can be
// opened, or another client of the process already plays on it, it logs one warning and
// plays silently, like the null backend.
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    bool IsOpen() const { return _open; }
    // Bytes held in converted copies of clips played so far (none for clips in the mixing format).
    size_t ConvertedBytes() const;

protected:
    bool HasDevice() const override { return _open; }
    void DeviceStart(int voice, const AudioClipRef& clip, float volume, bool loop) override;
    void DeviceStop(int voice) override;
    void DeviceVolume(int voice, float volume) override;
    bool DevicePlaying(int voice) const override;

private:
    struct Chunk;
    Chunk* ChunkFor(const AudioClipRef& clip);
    void LetGoOfUnusedChunks();

    bool _open = false;
    int _channels = 0;
    std::map<const AudioClip*, std::unique_ptr<Chunk>> _chunks;
};

}  // namespace engine
