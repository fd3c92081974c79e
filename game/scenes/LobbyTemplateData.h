#pragma once
#include "game/GameBase.h"

namespace game {

// The templates of the lobby's lists: "RoomListNode", "ChatUINode", "FaceImage".
void RegisterLobbyTemplates();

}  // namespace game
