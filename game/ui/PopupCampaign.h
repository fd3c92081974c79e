#pragma once
// The campaign entry: the player's Twitter ID goes to the web API; a successful entry is
// remembered in the save record and hides the lobby's campaign button.
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ui/Popup.h"

namespace game {

class PopupCampaign : public Popup {
public:
    // Template setting: told once the entry is sent (the lobby hides its campaign button).
    std::function<void()> _onEntered;
    static constexpr int t_maxTwitterIDChars = 64;

    Ref<InputField> _inputTwitterID;
    Ref<engine::Text> _textTitle;
    int32_t _campaignID = -1;
    std::string _playerLoginID;
    std::string _url;

    void Setup(const std::string& title, int campaignID, const std::string& playerID, const std::string& url);
    void ButtonPushShowCampaign();
    void ButtonPushShowPrivacy();
    void ButtonPushYES() override;

    // The sending task. It runs on the popup manager, so that an answer arriving after the
    // popup has closed is still handled.
    static Task SendCampaign(std::string playerLoginID, std::string twitterID, int32_t campaignID,
                             std::function<void()> onEntered);
};

}  // namespace game
