// The room service's side of the directory: this node's lease and figures, its rooms'
// lobby records, the lobby changes of other nodes, and the seats that send a player to the
// node a room is (or goes) on.
#include "common/Log.h"
#include "common/SeatToken.h"
#include "server/realtime/RoomService.h"

namespace server {

namespace room = common::room;

void RoomService::JoinDirectory(int port)
{
    const std::string address = _settings.Get(common::setting::public_host) + ":" + std::to_string(port);
    _self = {"room:" + address, "room", address, _settings.Get(common::setting::app_version), 0, 0};
    _directory->Join(_self, [this] { _net.Wake(); });
    common::Log::Info("room: node " + _self.id + " joined the directory");
}

void RoomService::LeaveDirectory()
{
    _directory->Leave();
    common::Log::Info("room: node " + _self.id + " left the directory");
}

void RoomService::DirectoryTick(double now)
{
    for (const auto& change : _directory->TakeChanges()) _lobby.Changed(change.version, change.name, now);
    _self.ccu = _net.Admitted();
    _self.rooms = static_cast<int>(_rooms.size());
    if (_directory->Tick(now, _self.ccu, _self.rooms)) {
        common::Log::Warning("room: node " + _self.id + " registered with the directory again");
        for (const auto& [key, r] : _rooms) _directory->Publish(r->version, InfoOf(*r));
    }
    _directoryDue = now + 1.0;
}

void RoomService::ListChanged(const Room& r)
{
    if (r.members.empty()) _directory->Withdraw(r.version, r.name);
    else _directory->Publish(r.version, InfoOf(r));
    _lobby.Changed(r.version, r.name, EnetServerHost::Now());
}

bool RoomService::PlacedElsewhere(Client& c, const std::string& name)
{
    if (_directory->Find(c.version, name)) {
        _net.Send(c.peer, room::Encode(room::JoinFailed{true, room::Reason::NameTaken}));
        return true;
    }
    const auto nodes = _directory->Nodes();
    const directory::Node* target = directory::LeastLoaded(nodes, _self);
    if (target->id == _self.id) return false;
    _directory->Placed(target->id);
    SendSeat(c, true, name, target->address, 1);
    return true;
}

bool RoomService::SeatedElsewhere(Client& c, const std::string& name)
{
    const auto listed = _directory->Find(c.version, name);
    if (!listed || listed->node == _self.id || listed->address.empty()) return false;
    SendSeat(c, false, name, listed->address, 0);
    return true;
}

std::optional<bool> RoomService::SeatHolds(Client& c, const std::string& name)
{
    if (c.seatToken.empty()) return std::nullopt;
    const std::string token = std::exchange(c.seatToken, {});  // a seat is good for one create or join
    const bool holds = common::VerifySeat(token, c.name, c.version, name, _settings.Get(common::setting::ticket_secret),
                                          EnetServerHost::UnixSeconds())
                           .has_value();
    if (!holds) common::Log::Warning("room: " + c.name + " showed a seat that is not theirs for " + name);
    return holds;
}

void RoomService::SendSeat(Client& c, bool create, const std::string& name, const std::string& address, int16_t number)
{
    const common::Seat seat{c.name, c.version, name, number, EnetServerHost::UnixSeconds() + common::kSeatSeconds};
    _net.Send(c.peer, room::Encode(room::Seat{create, name, address,
                                              common::SignSeat(seat, _settings.Get(common::setting::ticket_secret))}));
}

void RoomService::Handle(Client& c, room::TakeSeat& req) { c.seatToken = std::move(req.token); }

}  // namespace server
