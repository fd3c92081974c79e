#pragma once
// Where the player is: the lobby's channel, the room entered and that room's rating limit.
// The lobby sets them on the way in; the report texts, the share posts, the battle's caption
// and the life rules read them here, below the lobby. Per client.
#include <string>

namespace game::RoomPlace {

inline constexpr const char* t_lobbyRoomName = "Lobby";
inline constexpr const char* t_roomHashMark = "hash:";

extern thread_local int t_channel;
extern thread_local std::string t_roomName;  // the full name, with its hash part
extern thread_local int t_roomRate;          // -1: no limit

// A room's name as players see it: the full name without the hash part.
std::string RemoveHash(const std::string& name);

}  // namespace game::RoomPlace
