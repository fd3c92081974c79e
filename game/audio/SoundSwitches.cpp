#include "game/audio/SoundSwitches.h"

#include "game/save/SaveDataManager.h"

namespace game {

SoundSwitches ReadSoundSwitches()
{
    const SaveDataGlobal* data = SaveDataManager::GetCurrentSaveData();
    if (!data) return {};
    return {true, data->isPlaySE, data->isPlayBGM};
}

}  // namespace game
