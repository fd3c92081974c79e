#pragma once
// The user's two sound switches, as the save record holds them.
namespace game {

struct SoundSwitches {
    bool hasRecord = false;  // no record loaded: everything plays
    bool isPlaySE = true;
    bool isPlayBGM = true;
};

SoundSwitches ReadSoundSwitches();

}  // namespace game
