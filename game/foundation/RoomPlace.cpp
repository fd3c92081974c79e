#include "game/foundation/RoomPlace.h"

namespace game::RoomPlace {

thread_local int t_channel = 1;
thread_local std::string t_roomName = t_lobbyRoomName;
thread_local int t_roomRate = -1;
thread_local std::chrono::steady_clock::time_point t_enteredAt;

void Enter(const std::string& name, int rate)
{
    t_roomName = name;
    t_roomRate = rate;
    t_enteredAt = std::chrono::steady_clock::now();
}

bool InRoom() { return t_roomName != t_lobbyRoomName; }

int64_t SecondsInRoom()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t_enteredAt).count();
}

std::string RemoveHash(const std::string& name)
{
    size_t at = name.rfind(t_roomHashMark);
    return at == std::string::npos ? name : name.substr(0, at);
}

}  // namespace game::RoomPlace
