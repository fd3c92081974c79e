#pragma once
// The options menu: nickname, sound, the maker's pages and the logout.
#include "game/ui/Popup.h"

namespace game {

class PopupOption : public Popup {
public:
    void OnPushNameChange();
    void OnPushSound();
    void OnPushOpenTwitter();
    void OnPushOpenAppStore();
    void OnPushLogOut();
};

}  // namespace game
