#include "game/audio/SoundManager.h"

#include <algorithm>
#include <string>

#include "common/Log.h"
#include "engine/core/Time.h"
#include "game/audio/SoundSwitches.h"

namespace game {

namespace {
constexpr int kFlagCount = static_cast<int>(SoundManager::SE_Type::Max);
}

int SoundManager::PlaySE(SE_Type seType, float volume, float f32Time, float f32Delay)
{
    SoundManager* m = Instance();
    return m ? m->ExecPlaySE(seType, Vector3::Zero(), volume, f32Time, f32Delay) : -1;
}

void SoundManager::PlayBGM(BGM_Type bgmType, float volume, float delay, bool forcePlay, bool loop)
{
    if (SoundManager* m = Instance()) m->ExecPlayBGM(bgmType, volume, delay, forcePlay, loop);
}

void SoundManager::PlayBGMCrossFade(BGM_Type bgmType, float fadeTime, bool isLoop, float volume)
{
    if (SoundManager* m = Instance()) m->ExecPlayBGMCrossFade(bgmType, fadeTime, isLoop, volume);
}

void SoundManager::SetBGMMasterVolume(float volume)
{
    // Just stored: the music source gets it at the next ExecPlayBGM that changes the music, or at
    // the next step of a fade.
    if (SoundManager* m = Instance()) m->m_bgmMasterVolume = volume;
}

void SoundManager::SetSEMasterVolume(float volume)
{
    if (SoundManager* m = Instance()) m->m_seMasterVolume = volume;
}

void SoundManager::Awake()
{
    SingletonMonoBehaviour::Awake();
    if (Instance() != this) return;  // a second copy is on its way out
    // A negative setting counts as no voices, in which case ExecPlaySE returns -1.
    const int count = std::max(m_MaxPlaySe, 0);
    // These two lists run parallel to m_cAudioSources: one index means the same voice in all
    // three.
    m_f32PlayTime.assign(static_cast<size_t>(count), 0.0f);
    _isTimed.assign(static_cast<size_t>(count), false);
    m_cAudioSources.clear();
    for (int i = 0; i < count; ++i) {
        GameObject* voice = GameObject::Create("AudioSource" + std::to_string(i), GetTransform());
        AudioSource* source = voice->AddComponent<AudioSource>();
        source->spatialBlend = 0;
        m_cAudioSources.push_back(source);
    }
    GameObject* bgm = GameObject::Create("AudioSourceBGM", GetTransform());
    m_cAudioSourceBGM = bgm->AddComponent<AudioSource>();
    m_cAudioSourceBGM->spatialBlend = 0;
    m_cAudioSourceBGM->loop = true;
}

void SoundManager::ClearFlagsForThisFrame()
{
    // The flags mean "started in this frame", whichever component runs first in it.
    long frame = Time::FrameCount();
    // Both Update and ExecPlaySE come through here, so just the first call in a frame clears the
    // flags; a later one must not erase what has started since.
    if (_playFlagFrame == frame) return;
    m_bPlayFlag.fill(false);
    _playFlagFrame = frame;
}

int SoundManager::ExecPlaySE(SE_Type eID, Vector3 cPos, float volume, float f32Time, float f32Delay)
{
    ClearFlagsForThisFrame();
    const int id = static_cast<int>(eID);
    // The clip list is filled from outside and may be shorter or longer than the enum, so the id
    // is checked against both it and the flag array.
    if (id < 0 || id >= static_cast<int>(m_AudioClipSE.size()) || id >= kFlagCount) return -1;
    const AudioClipRef& clip = m_AudioClipSE[static_cast<size_t>(id)];
    // An effect starts at most once per frame, however many callers ask for it. Writing !(volume >
    // 0) refuses NaN as well as zero and negative volumes.
    if (!clip || m_bPlayFlag[static_cast<size_t>(id)] || !(volume > 0)) return -1;
    // Without a save record the sound plays.
    if (SoundSwitches s = ReadSoundSwitches(); s.hasRecord && !s.isPlaySE) return -1;
    if (m_cAudioSources.empty()) return -1;

    // The next voice is taken even if it is still playing: with 16 voices, the 17th effect cuts
    // off the first. A returned index therefore refers to the caller's effect only until the
    // rotation comes round again.
    const int v = m_s32SePlayCount;
    AudioSource* source = m_cAudioSources[static_cast<size_t>(v)];
    source->Stop();
    source->clip = clip;
    source->GetTransform()->SetPosition(cPos);
    source->SetVolume(m_seMasterVolume * volume);
    source->loop = f32Time != 0;  // a timed effect loops until its time runs out
    if (f32Delay != 0) source->PlayDelayed(f32Delay);
    else source->Play();
    m_f32PlayTime[static_cast<size_t>(v)] = f32Time;
    _isTimed[static_cast<size_t>(v)] = f32Time != 0;

    m_s32SePlayCount = (m_s32SePlayCount + 1) % static_cast<int>(m_cAudioSources.size());
    // Set only after a successful start, so a refused request doesn't block a later one in the
    // same frame.
    m_bPlayFlag[static_cast<size_t>(id)] = true;
    return v;
}

void SoundManager::Update()
{
    ClearFlagsForThisFrame();
    const float dt = Time::DeltaTime();
    for (size_t i = 0; i < m_f32PlayTime.size(); ++i) {
        if (!_isTimed[i]) continue;
        // With 0.05 s left and frames of 0.02 s, the values are 0.03, 0.01 and -0.01, so the voice
        // stops in the third Update.
        m_f32PlayTime[i] -= dt;
        if (m_f32PlayTime[i] < 0) ExecStopSe(static_cast<int>(i));
    }
}

void SoundManager::ExecStopSe(int s32SourceID)
{
    // The -1 from a refused PlaySE can be passed in and does nothing.
    if (s32SourceID < 0 || s32SourceID >= static_cast<int>(m_cAudioSources.size())) return;
    m_cAudioSources[static_cast<size_t>(s32SourceID)]->Stop();
    m_f32PlayTime[static_cast<size_t>(s32SourceID)] = 0;
    _isTimed[static_cast<size_t>(s32SourceID)] = false;
}

const AudioClipRef* SoundManager::BGMClip(BGM_Type type)
{
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(BGM_Type::Max)) return nullptr;
    if (m_MakeBGM && static_cast<int>(m_AudioClipBGM.size()) <= i) m_AudioClipBGM.resize(static_cast<size_t>(i) + 1);
    if (i >= static_cast<int>(m_AudioClipBGM.size())) return nullptr;
    AudioClipRef& clip = m_AudioClipBGM[static_cast<size_t>(i)];
    if (!clip && m_MakeBGM) clip = m_MakeBGM(type);
    return clip ? &clip : nullptr;
}

void SoundManager::LetGoOfOtherTunes()
{
    if (!m_MakeBGM) return;  // given clips stay
    for (AudioClipRef& clip : m_AudioClipBGM)
        if (clip != m_cAudioSourceBGM->clip) clip.reset();
}

void SoundManager::ExecPlayBGM(BGM_Type bgmType, float volume, float delay, bool forcePlay, bool loop)
{
    if (SoundSwitches s = ReadSoundSwitches(); s.hasRecord && !s.isPlayBGM) return;
    const AudioClipRef* clip = BGMClip(bgmType);
    if (!clip || !m_cAudioSourceBGM) return;
    if (!forcePlay && m_cAudioSourceBGM->clip == *clip) return;  // the music goes on undisturbed

    m_currentBGMVolume = volume;
    m_cAudioSourceBGM->SetVolume(m_bgmMasterVolume * volume);
    m_cAudioSourceBGM->clip = *clip;
    m_cAudioSourceBGM->loop = loop;
    if (delay != 0) m_cAudioSourceBGM->PlayDelayed(delay);
    else m_cAudioSourceBGM->Play();
    m_fadeBGMTarget = bgmType;
    LetGoOfOtherTunes();
}

void SoundManager::ExecPlayBGMCrossFade(BGM_Type bgmType, float fadeTime, bool isLoop, float volume)
{
    if (SoundSwitches s = ReadSoundSwitches(); s.hasRecord && !s.isPlayBGM) return;
    if (!BGMClip(bgmType)) return;
    m_currentBGMVolume = volume;
    m_fadeBGMTarget = bgmType;
    // A running fade picks the new target up when it switches, or restarts for it at its end.
    if (!m_isBusyCrossFade) StartCoroutine(CrossFadeTask(fadeTime, isLoop));
}

Task SoundManager::CrossFadeTask(float fadeTime, bool isLoop)
{
    // A fade time of 0 (or a negative one, which would never end) changes nothing.
    if (!BGMClip(m_fadeBGMTarget) || !m_cAudioSourceBGM || !(fadeTime > 0)) co_return;
    m_isBusyCrossFade = true;
    common::Log::Info("BGM Fade Out.");

    while (m_fadeBGMVolume > 0) {
        m_fadeBGMVolume -= Time::DeltaTime() / fadeTime;
        m_cAudioSourceBGM->SetVolume(std::max(0.0f, m_fadeBGMVolume * m_currentBGMVolume * m_bgmMasterVolume));
        co_await NextFrame();
    }

    // The target may have changed during the fade-out, and its clip with it.
    if (const AudioClipRef* clip = BGMClip(m_fadeBGMTarget)) {
        m_cAudioSourceBGM->clip = *clip;
        m_cAudioSourceBGM->loop = isLoop;
        m_cAudioSourceBGM->Play();
        LetGoOfOtherTunes();
    }
    common::Log::Info("BGM Fade In.");

    while (m_fadeBGMVolume < 1) {
        m_fadeBGMVolume += Time::DeltaTime() / fadeTime;
        m_cAudioSourceBGM->SetVolume(std::min(1.0f, m_fadeBGMVolume * m_currentBGMVolume * m_bgmMasterVolume));
        co_await NextFrame();
    }

    m_isBusyCrossFade = false;
    common::Log::Info("BGM Fade complete.");
    const AudioClipRef* target = BGMClip(m_fadeBGMTarget);
    if (target && m_cAudioSourceBGM->clip != *target) {
        ExecPlayBGMCrossFade(m_fadeBGMTarget, fadeTime, isLoop, m_currentBGMVolume);
        common::Log::Info("BGM Fade Restart.");
    }
}

void SoundManager::ExecStopBGM()
{
    if (m_cAudioSourceBGM) m_cAudioSourceBGM->Stop();
}

void SoundManager::SetBGMVolume(float vol)
{
    // Goes straight to the source, without the master volume and without being stored, so the next
    // fade step or change of music replaces it.
    if (m_cAudioSourceBGM) m_cAudioSourceBGM->SetVolume(vol);
}

}  // namespace game
