// A create or join whose room is on another room node: the lobby's node answered with a
// seat there. The client connects to that node beside its lobby connection, says hello with
// its ticket, shows the seat and sends the same request again. Once in the room, the new
// connection is the client's only one; if anything fails on the way, the lobby connection
// is still there and the request fails as it would have on one node.
#include "common/Log.h"
#include "engine/net/RoomClient.h"

namespace engine::net {

namespace room = common::room;

void RoomClient::FollowSeat(const room::Seat& seat)
{
    auto transport = _transport->Another();
    if (!transport->Connect(seat.address)) {
        common::Log::Warning("room: the seat's node " + seat.address + " cannot be reached");
        return JoinRequestFailed(_joinIsCreate, RoomReason::NotFound);
    }
    _hop = std::make_unique<Hop>(Hop{std::move(transport), seat.token, seat.address, false, 0, false, false});
}

void RoomClient::EndHop()
{
    if (!_hop || _hop->done) return;
    if (_hop->transport) _hop->transport->Disconnect();
    _hop->done = true;  // destroyed once its Service() has returned
}

bool RoomClient::LobbyLeftForSeat(RoomReason reason)
{
    // With one session per account across the fleet, the hello on the seat's node ends the
    // lobby's session: expected, not a lost connection.
    if (!_hop || _hop->done || reason != RoomReason::Replaced) return false;
    _transport->Disconnect();
    _hop->lobbyGone = true;
    return true;
}

void RoomClient::TakeHopConnection()
{
    _transport->Disconnect();
    _transport = std::move(_hop->transport);
    _address = _hop->address;  // where a dropped connection goes back to
    _hop->done = true;
    // The counts of a return are this connection's: what the seat's node sent, and what it
    // read of ours after its welcome.
    _seat.Connected();
    for (uint32_t i = 0; i < _hop->received; ++i) _seat.Received();
    _seat.Sent(room::Encode(room::TakeSeat{_hop->token}));
    _seat.Sent(_joinRequest);
}

void RoomClient::FailHop(RoomReason reason)
{
    if (_hop && !_hop->done && _hop->welcomed && _hop->lobbyGone) {
        // Any node serves the lobby: the client stays on the seat's node, in its lobby.
        TakeHopConnection();
        return JoinRequestFailed(_joinIsCreate, reason);
    }
    const bool stranded = _hop && _hop->lobbyGone;
    EndHop();
    if (stranded) return Lost();
    if (_state == State::Joining) JoinRequestFailed(_joinIsCreate, reason);
}

void RoomClient::OnHopEvent(const Transport::Event& e)
{
    // Once the room is entered, the seat's connection is the client's own.
    if (!_hop || !_hop->transport) return OnEvent(e);
    if (_hop->done) return;
    switch (e.type) {
    case Transport::EventType::Connected:
        _hop->transport->Send(room::Encode(room::Hello{_appId, _version, _ticket, _localProperties}));
        break;
    case Transport::EventType::Disconnected:
        FailHop(e.data ? static_cast<RoomReason>(e.data) : RoomReason::Timeout);
        break;
    case Transport::EventType::Received:
        if (e.reliable) ++_hop->received;
        OnHopPacket(e.bytes, e.size);
        break;
    }
}

void RoomClient::OnHopPacket(const uint8_t* data, size_t size)
{
    auto notice = common::DecodeOneOf<room::Notice>(data, size);
    if (!notice) {
        if (!common::IsOneOf<room::RoomEvent>(data, size)) FailHop(RoomReason::BadRequest);
        return;
    }
    std::visit(common::Handlers{
                   [&](room::Welcome&) {
                       _hop->welcomed = true;
                       _hop->transport->Send(room::Encode(room::TakeSeat{_hop->token}));
                       _hop->transport->Send(_joinRequest);
                   },
                   [&](room::Refused& r) { FailHop(r.reason); },
                   [&](room::JoinFailed& f) { FailHop(f.reason); },
                   [&](room::Joined& j) {
                       // The lobby's node is left; the room's node serves the lobby from now on.
                       TakeHopConnection();
                       EnterRoom(j);
                   },
                   [&](room::Seat&) { FailHop(RoomReason::BadRequest); },  // a seat is taken where it points
                   [](auto&) {},  // the node's lobby list: the client is on its way into a room
               },
               *notice);
}

}  // namespace engine::net
