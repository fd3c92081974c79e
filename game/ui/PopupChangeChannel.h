#pragma once
// Moves the lobby to another channel number, 1 to _maxChannel.
#include <string>

#include "engine/ui/InputField.h"
#include "game/ui/Popup.h"

namespace game {

class PopupChangeChannel : public Popup {
public:
    // Template setting: told the channel chosen (the lobby moves there).
    std::function<void(int channel)> _onChannelChosen;
    Ref<InputField> _inputField;
    int32_t _maxChannel = 9999;

    std::string GetInput() const { return _inputField ? _inputField->Text() : std::string(); }
    void ButtonPushYES() override;
};

}  // namespace game
