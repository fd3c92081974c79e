#pragma once
// The room lists of the lobbies, one per application version. A member entering a lobby
// gets the whole list; after that the lobby's members get the rooms added, changed and
// removed since, coalesced over an interval, one packet for all of them.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/RoomProtocol.h"

namespace server {

class LobbyDirectory {
public:
    // What the room service knows now: a version's rooms, or one of them (none: gone).
    using RoomsOf = std::function<std::vector<common::room::RoomInfo>(const std::string& version)>;
    using RoomOf =
        std::function<std::optional<common::room::RoomInfo>(const std::string& version, const std::string& name)>;

    LobbyDirectory(double interval, RoomsOf rooms, RoomOf room);

    // A room of the version was added, changed or removed.
    void Changed(const std::string& version, const std::string& room, double now);
    // The whole list, encoded. It may be older than the changes still to be sent, which
    // every lobby member gets next.
    const std::vector<uint8_t>& WholeList(const std::string& version);
    // When the next changes are due (steady seconds; infinity when none wait).
    double NextFlush() const { return _nextFlush; }
    // The changes due by now: one encoded packet per version that has any.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> Flush(double now);

private:
    struct Lobby {
        std::set<std::string> changed;
        std::optional<std::vector<uint8_t>> wholeList;
    };

    const double _interval;
    RoomsOf _rooms;
    RoomOf _room;
    std::map<std::string, Lobby> _lobbies;
    double _lastFlush = -1e9, _nextFlush;
};

}  // namespace server
