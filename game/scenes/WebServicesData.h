#pragma once
#include "game/GameBase.h"

namespace game {

// "WebServices": NetworkManager and the record holders (survives loads); "Networking": the overlay.
void RegisterWebServicesTemplates();

}  // namespace game
