#include "game/foundation/RoomPlace.h"

namespace game::RoomPlace {

thread_local int t_channel = 1;
thread_local std::string t_roomName = t_lobbyRoomName;
thread_local int t_roomRate = -1;

std::string RemoveHash(const std::string& name)
{
    size_t at = name.rfind(t_roomHashMark);
    return at == std::string::npos ? name : name.substr(0, at);
}

}  // namespace game::RoomPlace
