#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "engine/platform/SdlSubsystems.h"

namespace engine {

struct SdlAudioBackend::Chunk {
    AudioClipRef clip;  // keeps the address the map is keyed by alive
    // SDL_mixer's quick-loaded chunk points into this buffer and does not copy it, so the buffer
    // must outlive the chunk and stay unchanged in size once loaded.
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
};

namespace {
// Maps 0..1 to SDL_mixer's 0..128, so 0.5 becomes 64.
int MixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// SDL_mixer's channels belong to the process: a second client would play on the first one's
// voices, so the device has one owner at a time and the others play silently.
bool g_deviceOwned = false;
}  // namespace

SdlAudioBackend::SdlAudioBackend() : AudioBackend(false)
{
    std::lock_guard<std::mutex> lock(SdlSubsystemMutex());
    if (g_deviceOwned) {
        common::Log::Warning("no sound: another client of this process plays on the sound device");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        common::Log::Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    // In the clips' own format, whatever the device's: SDL converts the mix as it plays.
    if (Mix_OpenAudioDevice(AudioClip::kMixRate, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
        common::Log::Warning(std::string("no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    g_deviceOwned = true;
    _channels = Mix_AllocateChannels(32);
}

SdlAudioBackend::~SdlAudioBackend()
{
    // A backend that never opened the device must not clear the flag, which may belong to another
    // client.
    if (!_open) return;
    std::lock_guard<std::mutex> lock(SdlSubsystemMutex());
    // Channels stop before the chunks they read are freed, and the flag is cleared last, when the
    // device is closed and another client can open it.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : _chunks)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOwned = false;
}

SdlAudioBackend::Chunk* SdlAudioBackend::ChunkFor(const AudioClipRef& clip)
{
    auto it = _chunks.find(clip.get());
    if (it != _chunks.end()) return it->second.get();

    LetGoOfUnusedChunks();
    // A clip that cannot be converted stays in the map without a chunk: silent, one warning.
    auto entry = std::make_unique<Chunk>();
    entry->clip = clip;
    Chunk* c = entry.get();
    _chunks.emplace(clip.get(), std::move(entry));

    int freq = 0, channels = 0;
    Uint16 format = 0;
    SDL_AudioCVT cvt;
    if (!Mix_QuerySpec(&freq, &format, &channels) ||
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->SampleRate(), format, static_cast<Uint8>(channels), freq) < 0) {
        common::Log::Warning("cannot convert sound " + clip->Name() + ": " + SDL_GetError());
        return c;
    }
    const auto& samples = clip->Samples();
    if (!cvt.needed) {
        // Played from the clip's own samples, which the entry keeps alive.
        if (!samples.empty())
            c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data())),
                                         static_cast<Uint32>(samples.size() * sizeof(int16_t)));
        return c;
    }
    cvt.len = static_cast<int>(samples.size() * sizeof(int16_t));
    c->data.resize(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(c->data.data(), samples.data(), static_cast<size_t>(cvt.len));
    cvt.buf = c->data.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
        common::Log::Warning("cannot convert sound " + clip->Name() + ": " + SDL_GetError());
        c->data.clear();
        return c;
    }
    c->data.resize(static_cast<size_t>(cvt.len_cvt));
    if (!c->data.empty()) c->chunk = Mix_QuickLoad_RAW(c->data.data(), static_cast<Uint32>(c->data.size()));
    return c;
}

void SdlAudioBackend::LetGoOfUnusedChunks()
{
    // A clip held by nothing but its chunk (a tune the game let go of) cannot be played again;
    // keep it only while a channel still plays it out.
    auto playing = [this](const Mix_Chunk* chunk) {
        for (int ch = 0; ch < _channels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
        return false;
    };
    for (auto it = _chunks.begin(); it != _chunks.end();) {
        Chunk& c = *it->second;
        if (c.clip.use_count() == 1 && !(c.chunk && playing(c.chunk))) {
            if (c.chunk) Mix_FreeChunk(c.chunk);
            it = _chunks.erase(it);
        } else {
            ++it;
        }
    }
}

size_t SdlAudioBackend::ConvertedBytes() const
{
    size_t bytes = 0;
    for (const auto& [clip, c] : _chunks) bytes += c->data.size();
    return bytes;
}

void SdlAudioBackend::DeviceStart(int voice, const AudioClipRef& clip, float volume, bool loop)
{
    if (!_open) return;
    // Channels grow with the voice numbers: voice 32 with 32 channels asks for 48.
    if (voice >= _channels) _channels = Mix_AllocateChannels(voice + 16);
    Chunk* c = ChunkFor(clip);
    if (!c->chunk) return;
    Mix_Volume(voice, MixVolume(volume));
    // The argument counts extra repeats, so 0 plays once and -1 repeats until halted.
    Mix_PlayChannel(voice, c->chunk, loop ? -1 : 0);
}

void SdlAudioBackend::DeviceStop(int voice)
{
    if (_open && voice < _channels) Mix_HaltChannel(voice);
}

void SdlAudioBackend::DeviceVolume(int voice, float volume)
{
    if (_open && voice < _channels) Mix_Volume(voice, MixVolume(volume));
}

bool SdlAudioBackend::DevicePlaying(int voice) const { return _open && voice < _channels && Mix_Playing(voice) != 0; }

}  // namespace engine
