// The templates of the lobby's lists: a room list entry, a chat line and a face picture.
#include "engine/core/Registry.h"
#include "game/online/ChatUINode.h"
#include "game/online/RoomListNode.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/FaceImage.h"

namespace game {

void RegisterLobbyTemplates()
{
    ObjectTemplates::Register("RoomListNode", [](Transform* parent) { return RoomListNode::Create(parent)->GetGameObject(); });
    ObjectTemplates::Register("ChatUINode", [](Transform* parent) { return ChatUINode::Create(parent)->GetGameObject(); });
    ObjectTemplates::Register("FaceImage", [](Transform* parent) { return FaceImage::Create(parent)->GetGameObject(); });
}

}  // namespace game
