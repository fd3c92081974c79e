#pragma once
// One entry of the lobby's room list: name, member count, rate limit and a lock for rooms
// with a password. Tapping it asks the lobby to enter the room.
#include <string>

#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

class RoomListNode : public Component {
public:
    // Scene data.
    Ref<engine::Text> _textRoomName;
    Ref<engine::Text> _textMember;
    Ref<engine::Text> _textRate;
    Ref<GameObject> _lockImage;
    Ref<GameObject> _unlockImage;

    std::string _roomJoinString;
    // The room list says only whether a room is locked: the password stays with the room service.
    std::string _roomJoinPassString;
    int _roomRate = -1;

    void SetUp(const std::string& joinStr, const std::string& showName, int memberNum, int memberNumMax,
               const std::string& pass, int rate);
    void OnPushNode();

    // The template "RoomListNode".
    static RoomListNode* Create(Transform* parent);
};

}  // namespace game
