#pragma once
// The nickname change: once a day, refused for banned words and the characters the chat
// format uses as separators; asks the web API and, on success, shows the new name.
#include <string>

#include "engine/ui/InputField.h"
#include "game/foundation/StateMachine.h"
#include "game/ui/Popup.h"

namespace game {

class PopupChangeNickName : public Popup {
public:
    // Template setting: told the nickname the web API took (the lobby shows it).
    std::function<void(const std::string& name)> _onNickNameChanged;
    enum class eState { Idle = 0, WaitChange = 1 };
    // Seconds between two changes.
    static constexpr long t_changeInterval = 24 * 60 * 60;

    Ref<InputField> _inputField;
    StateMachine<eState> _state;
    bool _showNameChange = true;

    void SetShowNameChangeFlag(bool show) { _showNameChange = show; }
    std::string GetInput() const { return _inputField ? _inputField->Text() : std::string(); }

    void ButtonPushYES() override;
    void UpdateMain() override;
};

}  // namespace game
