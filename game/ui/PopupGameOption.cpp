/*
 * Start copies the saved switches into the toggles, and each toggle handler writes its own switch
 * back through Store. The music handler then also starts or stops the lobby track.
 */
#include "game/ui/PopupGameOption.h"

#include "game/audio/SoundManager.h"
#include "game/save/SaveDataManager.h"

namespace game {

void PopupGameOption::Start()
{
    Popup::Start();
    SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData();
    if (!save) return;
    // Set without notifying, so that filling in the saved values doesn't set off the change
    // handlers, which would save and play a sound.
    if (Toggle* t = _toggleSE.Get()) t->SetIsOnWithoutNotify(save->isPlaySE);
    if (Toggle* t = _toggleBGM.Get()) t->SetIsOnWithoutNotify(save->isPlayBGM);
    if (Toggle* t = _toggleShadow.Get()) t->SetIsOnWithoutNotify(save->isEnableShadow);
}

namespace {

// Writes one switch into the save record and saves; false without the switch.
bool Store(Toggle* toggle, bool SaveDataGlobal::*field)
{
    if (!toggle) return false;
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData()) {
        save->*field = toggle->IsOn();
        SaveDataManager::ExecSave();
    }
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    // Also true when there is no save record, so the music still follows the switch although
    // nothing was stored.
    return true;
}

}  // namespace

void PopupGameOption::ToggleChangePlaySE() { Store(_toggleSE.Get(), &SaveDataGlobal::isPlaySE); }

void PopupGameOption::ToggleChangePlayBGM()
{
    // Stopping when the toggle is missing is what makes the _toggleBGM dereference below valid.
    if (!Store(_toggleBGM.Get(), &SaveDataGlobal::isPlayBGM)) return;
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    if (_toggleBGM->IsOn()) sound->ExecPlayBGM(SoundManager::BGM_Type::Lobby, 1, 0, true, true);
    else sound->ExecStopBGM();
}

void PopupGameOption::ToggleChangeShadow() { Store(_toggleShadow.Get(), &SaveDataGlobal::isEnableShadow); }

}  // namespace game
