#pragma once
// A player's report about another player: the typed text, with the room and the chat log,
// goes to the web API.
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ui/Popup.h"

namespace game {

class PopupSendUserReport : public Popup {
public:
    static constexpr int t_maxReportChars = 200;

    Ref<InputField> _inputContaint;
    Ref<engine::Text> _targetPlayer;
    std::string _targetPlayerName;
    std::string _targetPlayerID;
    std::string _roomName;
    int32_t _currentChannel = 0;

    void Setup(const std::string& targetPlayerName, const std::string& targetPlayerID, const std::string& roomName,
               int currentChannel);
    void ButtonPushYES() override;
};

}  // namespace game
