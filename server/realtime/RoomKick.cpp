// The room service's side of a kick: the call's table row lets only the master send it;
// here the kicked member leaves the room and its account may not join that room again.
#include "common/Log.h"
#include "server/realtime/RoomService.h"

namespace server {

void RoomService::CarryOutKick(const Client& master, int method, const common::ValueList& args)
{
    if (method != common::rpc::ExecKickOut::kIndex || !master.room) return;
    const auto kick = common::rpc::From<common::rpc::ExecKickOut>(args);
    if (!kick || kick->targetRealtimePlayerID == master.number) return;
    Room& r = *master.room;
    for (Client* m : r.members) {
        if (m->number != kick->targetRealtimePlayerID) continue;
        r.kicked.insert(m->name);
        common::Log::Info("room: " + master.name + " kicked " + m->name + " out of " + r.name);
        // The kicked device is not told it left: it runs the kick call it was sent first,
        // and whatever it sends the room from now on goes nowhere.
        RemoveFromRoom(*m, common::recording::LeaveReason::Kicked);
        return;
    }
}

}  // namespace server
