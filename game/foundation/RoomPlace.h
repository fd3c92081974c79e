#pragma once
// Where the player is: the lobby's channel, the room entered and that room's rating limit.
// The lobby sets them on the way in; the report texts, the share posts, the battle's caption
// and the life rules read them here, below the lobby. Per client.
#include <chrono>
#include <string>

namespace game::RoomPlace {

inline constexpr const char* t_lobbyRoomName = "Lobby";
inline constexpr const char* t_roomHashMark = "hash:";

extern thread_local int t_channel;
extern thread_local std::string t_roomName;  // the full name, with its hash part
extern thread_local int t_roomRate;          // -1: no limit
extern thread_local std::chrono::steady_clock::time_point t_enteredAt;  // when the room was entered

// Notes the room just entered.
void Enter(const std::string& name, int rate);
bool InRoom();
int64_t SecondsInRoom();

// A room's name as players see it: the full name without the hash part.
std::string RemoveHash(const std::string& name);

}  // namespace game::RoomPlace
