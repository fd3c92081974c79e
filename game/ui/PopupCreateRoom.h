#pragma once
// The room creation dialog: name, optional password and optional rate limit. The lobby
// opens it, waits for it to close and reads the three values after Yes.
#include <string>

#include "engine/ui/InputField.h"
#include "game/ui/Popup.h"

namespace game {

class PopupCreateRoom : public Popup {
public:
    Ref<InputField> _roomNameInputField;
    Ref<InputField> _passwordInputField;
    Ref<InputField> _rateInputField;

    std::string GetRoomName() const { return _roomNameInputField ? _roomNameInputField->Text() : std::string(); }
    std::string GetPassword() const { return _passwordInputField ? _passwordInputField->Text() : std::string(); }
    // -1 when missing, empty or not a whole number; otherwise the number as typed.
    int GetRate() const;
};

}  // namespace game
