#pragma once
#include "game/GameBase.h"

namespace game {

class Popup;

void RegisterPopupTemplates();  // "Popup": the generic message popup

// The dialog body of a popup template (ray blocker, panel, text, OK/Yes/No buttons,
// animator) on the popup's object; specialised popup templates build on it.
GameObject* BuildPopupBody(Popup* popup, Vector2 size = {640, 360});

}  // namespace game
