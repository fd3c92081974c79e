/*
 * Copies the sound switches from the loaded save record, falling back to both on.
 */
#include "game/audio/SoundSwitches.h"

#include "game/save/SaveDataManager.h"

namespace game {

SoundSwitches ReadSoundSwitches()
{
    const SaveDataGlobal* record = SaveDataManager::GetCurrentSaveData();
    if (!record) return {};
    return {true, record->isPlaySE, record->isPlayBGM};
}

}  // namespace game
