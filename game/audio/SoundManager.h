#pragma once
// Plays all sound: one music voice (plain switch or fade-out/fade-in cross-fade) and a fixed
// pool of effect voices used in strict rotation. The static operations do nothing (or
// return -1) when no sound manager is live. The user's switches in the save record silence
// new effects and new music.
#include <array>
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/SoundEffectList.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class SoundManager : public SingletonMonoBehaviour<SoundManager> {
public:
    using SE_Type = SoundEffect;
    enum class BGM_Type { Lobby = 0, InGame = 1, InGameSafety = 2, Max = 3 };

    // Scene settings, set before the component wakes.
    std::vector<AudioClipRef> m_AudioClipBGM;
    // When set, tunes missing from m_AudioClipBGM are made by it when first played, and a
    // tune made so is let go once another one plays: a tune is a megabyte of samples.
    std::function<AudioClipRef(BGM_Type)> m_MakeBGM;
    std::vector<AudioClipRef> m_AudioClipSE;
    int m_MaxPlaySe = 16;

    static int PlaySE(SE_Type seType, float volume = 1, float f32Time = 0, float f32Delay = 0);
    static void PlayBGM(BGM_Type bgmType, float volume = 1, float delay = 0, bool forcePlay = false, bool loop = true);
    static void PlayBGMCrossFade(BGM_Type bgmType, float fadeTime = 1, bool isLoop = true, float volume = 1);
    static void SetBGMMasterVolume(float volume);
    static void SetSEMasterVolume(float volume);

    int ExecPlaySE(SE_Type eID, Vector3 cPos, float volume, float f32Time, float f32Delay);
    void ExecPlayBGM(BGM_Type bgmType, float volume, float delay, bool forcePlay, bool loop);
    void ExecPlayBGMCrossFade(BGM_Type bgmType, float fadeTime, bool isLoop, float volume);
    void ExecStopBGM();
    void ExecStopSe(int s32SourceID);
    void SetBGMVolume(float vol);

    // For the options screen, the debug overlay and tests.
    AudioSource* GetBGMSource() const { return m_cAudioSourceBGM; }
    const std::vector<AudioSource*>& GetSESources() const { return m_cAudioSources; }
    bool IsBusyCrossFade() const { return m_isBusyCrossFade; }
    float GetFadeBGMVolume() const { return m_fadeBGMVolume; }
    BGM_Type GetFadeBGMTarget() const { return m_fadeBGMTarget; }

    void Awake() override;
    void Update() override;

private:
    Task CrossFadeTask(float fadeTime, bool isLoop);
    const AudioClipRef* BGMClip(BGM_Type type);
    void LetGoOfOtherTunes();
    void ClearFlagsForThisFrame();

    AudioSource* m_cAudioSourceBGM = nullptr;
    std::vector<AudioSource*> m_cAudioSources;
    std::vector<float> m_f32PlayTime;
    // Whether each voice plays a timed effect: a remaining time that lands exactly on 0 must
    // still count down below 0 and stop, not turn into an endless loop.
    std::vector<bool> _isTimed;
    std::array<bool, static_cast<size_t>(SE_Type::Max)> m_bPlayFlag{};
    long _playFlagFrame = -1;  // the frame the flags belong to
    int m_s32SePlayCount = 0;
    float m_currentBGMVolume = 1;
    float m_fadeBGMVolume = 1;
    BGM_Type m_fadeBGMTarget = BGM_Type::Lobby;
    bool m_isBusyCrossFade = false;
    float m_bgmMasterVolume = 1;
    float m_seMasterVolume = 1;
};

}  // namespace game
