#include "server/realtime/LobbyDirectory.h"

#include <limits>

namespace server {

namespace room = common::room;

LobbyDirectory::LobbyDirectory(double interval, RoomsOf rooms, RoomOf room)
    : _interval(interval), _rooms(std::move(rooms)), _room(std::move(room)),
      _nextFlush(std::numeric_limits<double>::infinity())
{
}

// With an interval of 0.5 s and the last flush at 10.0, a change at 10.2 is due at 10.5, and one
// at 12.0 is due at once.
void LobbyDirectory::Changed(const std::string& version, const std::string& roomName, double now)
{
    _lobbies[version].changed.insert(roomName);
    // The first change after a quiet spell goes out at once; later ones wait their turn.
    _nextFlush = std::min(_nextFlush, std::max(now, _lastFlush + _interval));
}

const std::vector<uint8_t>& LobbyDirectory::WholeList(const std::string& version)
{
    Lobby& lobby = _lobbies[version];
    if (!lobby.wholeList) lobby.wholeList = room::Encode(room::RoomList{_rooms(version)});
    return *lobby.wholeList;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> LobbyDirectory::Flush(double now)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    if (now < _nextFlush) return out;
    _lastFlush = now;
    _nextFlush = std::numeric_limits<double>::infinity();
    for (auto it = _lobbies.begin(); it != _lobbies.end();) {
        Lobby& lobby = it->second;
        if (!lobby.changed.empty()) {
            room::RoomListChanged changes;
            for (const auto& name : lobby.changed) {
                // A room added and removed within one interval goes out just once, as removed.
                if (auto info = _room(it->first, name)) changes.changed.push_back(std::move(*info));
                else changes.removed.push_back(name);
            }
            lobby.changed.clear();
            lobby.wholeList.reset();
            out.emplace_back(it->first, room::Encode(changes));
        }
        // A lobby with nothing to remember is forgotten (its list is built again on demand).
        if (!lobby.wholeList && lobby.changed.empty()) it = _lobbies.erase(it);
        else ++it;
    }
    return out;
}

}  // namespace server
