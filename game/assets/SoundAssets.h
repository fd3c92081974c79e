#pragma once
// The game's sounds, synthesized on first use and shared by every client of the process:
// the effects in the order of audio/SoundEffectList.h (SoundManager::SE_Type) and 3 looping
// tunes in the order of SoundManager::BGM_Type.
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/SoundEffectList.h"

namespace game {

#define POMTARO_COUNT_EFFECT(name) +1
inline constexpr int kSoundEffectCount = 0 POMTARO_SOUND_EFFECTS(POMTARO_COUNT_EFFECT);
#undef POMTARO_COUNT_EFFECT
inline constexpr int kMusicCount = 3;

const std::vector<engine::AudioClipRef>& SoundEffectClips();
const std::vector<engine::AudioClipRef>& MusicClips();

// Single sounds, made fresh each call (tools that write them out, tests).
engine::AudioClipRef MakeSoundEffect(int index);
engine::AudioClipRef MakeMusic(int index);

}  // namespace game
