#pragma once
#include "game/GameBase.h"

namespace game {

class PopupManager;

void RegisterLobbyPopupTemplates();  // the specialised popups of the login and lobby scenes

PopupManager* CreatePopupLayer();

}  // namespace game
