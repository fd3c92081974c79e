#pragma once
// Rows shown inside popups. PopupNode_BaseIcon is the base of the rows that show a player's
// icon (room members, rankings): a one-state holder and two hooks for the derived rows.
#include "game/GameBase.h"
#include "game/foundation/StateMachine.h"
#include "game/ui/Popup.h"

namespace game {

class PopupNode : public Component {};

class PopupNode_BaseIcon : public PopupNode {
public:
    enum class eState { Main = 0 };

    StateMachine<eState> _state;
    Ref<Popup> _parentPopup;
    Ref<Popup> _currentPopup;

    void Start() override { Setup(); }
    // First-run set-up of a derived row.
    virtual void Setup() {}
    virtual void OnClickNodeIcon() {}
};

}  // namespace game
