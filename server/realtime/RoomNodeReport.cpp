// What the room service tells the operators of itself: its users, and its rooms with their
// members by login ID, bounded as the link allows.
#include "server/realtime/RoomService.h"

namespace server {

void RoomService::ReportNode(double now)
{
    if (!_reports.Due(now)) return;
    common::link::NodeReport node;
    node.address = _reports.Address();
    node.ccu = _net.Admitted();
    node.count = static_cast<int64_t>(_rooms.size());
    for (const auto& [key, room] : _rooms) {
        if (node.rooms.size() >= common::link::kMaxReportedRooms) break;
        common::link::NodeRoom told{room->name, room->capacity, {}};
        for (const Client* m : room->members)
            if (told.members.size() < common::link::kMaxReportedMembers) told.members.push_back(m->name);
        node.rooms.push_back(std::move(told));
    }
    _sessions.Tell(std::move(node));
}

}  // namespace server
