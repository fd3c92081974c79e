#include "game/ui/PopupChangeNickName.h"

#include <ctime>

#include "common/TimeText.h"
#include "game/audio/SoundManager.h"
#include "game/save/SaveDataManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/StringCensorship.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

namespace {
void Message(const std::string& text) { PopupManager::OpenPopup(text, Popup::PopButtonType::OK, 0); }
}  // namespace

void PopupChangeNickName::ButtonPushYES()
{
    // Stays open: a refused name can be corrected, and the answer closes it.
    if (_currentMode != PopMode::Main || _state.CurrentState() != eState::Idle) return;
    _currentResult = PopResult::Yes;
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData(); save && !save->lastNameChangeDate.empty()) {
        auto last = common::ParseLocalTime(save->lastNameChangeDate);
        // A date that can't be parsed doesn't block the change. At 86399 seconds after the last
        // change a new one is refused, at 86400 it is accepted.
        if (last && std::time(nullptr) < *last + t_changeInterval) {
            Message("名前の変更は24時間に一度可能です。");
            return;
        }
    }
    const std::string name = GetInput();
    if (name.empty() || StringCensorship::IsBadStrContent(name) || StringCensorship::IsBadNicknameContent(name)) {
        Message("使用できない文字が含まれています。");
        return;
    }
    NetworkManager::UpdateNickName(name);
    _state.ChangeState(eState::WaitChange);
}

void PopupChangeNickName::UpdateMain()
{
    if (_state.CurrentState() != eState::WaitChange) return;
    if (!NetworkManager::Instance()) {
        ClosePop(false);
        return _state.ChangeState(eState::Idle);
    }
    if (NetworkManager::IsBusy()) return;
    if (NetworkManager::LastError() != NetworkManager::ErrorType::None) {
        Message(std::string("ニックネーム変更エラー : ") + NetworkManager::GetErrorTypeName(NetworkManager::LastError()));
        return _state.ChangeState(eState::Idle);
    }
    const std::string name = GetInput();
    if (_showNameChange) Message("ニックネームを" + name + "に変更しました。");
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData()) {
        save->lastNameChangeDate = common::FormatLocalTime(std::time(nullptr));
        SaveDataManager::ExecSave();
    }
    UserDataManager::SetCurrentNickName(name);
    if (_onNickNameChanged) _onNickNameChanged(name);
    ClosePop(false);
    _state.ChangeState(eState::Idle);
}

}  // namespace game
