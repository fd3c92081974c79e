#pragma once
// Asks for a locked room's password; the lobby sends it with the join.
#include <string>

#include "engine/ui/InputField.h"
#include "game/ui/Popup.h"

namespace game {

class PopupJoinPassword : public Popup {
public:
    Ref<InputField> _inputField;
    std::string GetInput() const { return _inputField ? _inputField->Text() : std::string(); }
};

}  // namespace game
