#include "tests/integration/RawRoomPeer.h"

#include "common/RoomProtocol.h"
#include "tests/integration/ProcessHarness.h"

namespace testing_support {

using engine::net::Transport;
namespace room = common::room;

RawRoomPeer::RawRoomPeer(const std::string& address, const std::string& login, const common::PropertyMap& properties,
                         const std::string& version, const std::string& ticket)
    : _t(Transport::CreateEnet(10000))
{
    _t->Connect(address);
    _version = version;
    _ticket = ticket.empty() ? SignedTicket(login) : ticket;
    _hello = common::room::Encode(common::room::Hello{"pomtaro-room", version, _ticket, properties});
}

void RawRoomPeer::Pump()
{
    _t->Service(0, [this](const Transport::Event& e) {
        if (e.type == Transport::EventType::Connected) _t->Send(_hello);
        if (e.type == Transport::EventType::Disconnected) disconnected = true;
        if (e.type == Transport::EventType::Received) {
            auto kind = common::PeekMessageKind<room::Kind>(e.bytes, e.size);
            if (kind == room::Kind::Welcome) welcomed = true;
            if (kind == room::Kind::Refused) {
                auto r = room::Decode<room::Refused>(e.bytes, e.size);
                refused = r ? std::optional(r->reason) : std::nullopt;
            }
            if (e.bytes[0] == static_cast<uint8_t>(common::room::Kind::RoomList)) inLobby = true;
            if (auto j = room::Decode<room::Joined>(e.bytes, e.size)) number = j->localNumber;
            if (auto f = room::Decode<room::JoinFailed>(e.bytes, e.size)) joinFailed = f->reason;
            if (auto s = room::Decode<room::Seat>(e.bytes, e.size)) seat = std::move(*s);
            if (auto d = room::Decode<room::CallsDelivered>(e.bytes, e.size)) delivered.push_back(std::move(*d));
            if (auto t = room::Decode<room::SeatToken>(e.bytes, e.size)) seatToken = t->token;
            if (auto r = room::Decode<room::Resumed>(e.bytes, e.size)) resumed = r->received;
        }
    });
}

void RawRoomPeer::GreetWithResume(const std::string& token, uint32_t received)
{
    _hello = room::Encode(room::Resume{"pomtaro-room", _version, _ticket, token, received});
}

void RawRoomPeer::CreateRoom(const std::string& name)
{
    Send(common::room::Encode(common::room::CreateRoom{name, 16, {}, {}, ""}));
}

void RawRoomPeer::JoinRoom(const std::string& name) { Send(common::room::Encode(common::room::JoinRoom{name, ""})); }

void RawRoomPeer::Call(const std::string& method, common::CallTarget target, common::ValueList args, int16_t to)
{
    Send(common::room::Encode(
        common::room::CallRequest{static_cast<uint16_t>(common::FindRemoteCall(method)), target, to, std::move(args)}));
}

bool MeetAndPart(const std::string& address, const std::string& room, const std::string& host,
                 const std::string& guest)
{
    RawRoomPeer a(address, host), b(address, guest);
    auto pump = [&] {
        a.Pump();
        b.Pump();
    };
    if (!PumpUntil(pump, [&] { return a.inLobby && b.inLobby; })) return false;
    a.CreateRoom(room);
    if (!PumpUntil(pump, [&] { return a.number > 0; })) return false;
    b.JoinRoom(room);
    if (!PumpUntil(pump, [&] { return b.number > 0; })) return false;
    b.Disconnect();
    a.Disconnect();
    PumpUntil(pump, [] { return false; }, 0.3);  // the goodbyes go out
    return true;
}

}  // namespace testing_support
