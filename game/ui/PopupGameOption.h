#pragma once
// The sound and shadow switches, kept in the save record. Music follows its switch at once.
#include "engine/ui/Selectable.h"
#include "game/ui/Popup.h"

namespace game {

class PopupGameOption : public Popup {
public:
    Ref<Toggle> _toggleSE;
    Ref<Toggle> _toggleBGM;
    Ref<Toggle> _toggleShadow;

    void Start() override;
    void ToggleChangePlaySE();
    void ToggleChangePlayBGM();
    void ToggleChangeShadow();
};

}  // namespace game
