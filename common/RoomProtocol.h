#pragma once
// Messages between the room service and its clients. Each message is one ENet packet:
// a kind byte, then the fields its Fields list names, in order (WireMessage). A message is
// its Kind value, its struct (which names the kind) and the handler of whoever reads it:
// common::Encode and common::Decode serve them all, and each side reads the messages meant
// for it as one std::variant. Decoders take hostile bytes: they return none for anything
// malformed, truncated or with trailing bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/RemoteCalls.h"
#include "common/WireCodec.h"
#include "common/WireMessage.h"

namespace common::room {

using common::Decode;
using common::Encode;

// What the lobby sees of a locked room's password property (property::kRoomPassword); the
// password itself never leaves the service.
inline constexpr const char* kPasswordMarker = "*";
inline constexpr int kMaxRoomName = 128;
inline constexpr int kMaxCapacity = 255;
inline constexpr int kMaxPlayerNumber = 32767;  // numbers travel as 16-bit values
inline constexpr size_t kSeatTokenBytes = 16;  // random; they travel as hex text
inline constexpr size_t kSeatTokenText = 2 * kSeatTokenBytes;

enum class Kind : uint8_t {
    // client -> service
    Hello = 1,
    CreateRoom = 2,
    JoinRoom = 3,
    LeaveRoom = 4,
    SetPlayerProperties = 5,
    SetRoomProperties = 6,
    Call = 7,
    Resume = 8,
    TakeSeat = 9,
    // service -> client
    Welcome = 64,
    Refused = 65,
    RoomList = 66,
    Joined = 67,
    JoinFailed = 68,
    PlayerEntered = 69,
    PlayerLeft = 70,
    MasterChanged = 71,
    RoomPropertiesChanged = 72,
    PlayerPropertiesChanged = 73,
    CallDelivered = 74,
    LeftRoom = 75,
    RoomListChanged = 76,
    CallsDelivered = 77,
    SeatToken = 78,
    Resumed = 79,
    PlayerAway = 80,
    Seat = 81,
};

// Why a connection or a join was refused. Sent as a byte, also as ENet's disconnect data.
enum class Reason : uint8_t {
    None = 0,
    BadRequest = 1,
    WrongApplication = 2,
    BadTicket = 3,
    MaxCcu = 4,
    NameTaken = 5,
    NotFound = 6,
    Full = 7,
    WrongPassword = 8,
    AlreadyInRoom = 9,
    Closed = 10,
    Timeout = 11,
    ServerShutdown = 12,
    TooManyConnections = 13,  // from one address
    Replaced = 14,            // the same account connected again
    SeatGone = 15,            // no seat to come back to: given up, or never this account's
};
const char* ReasonName(Reason r);

// Each message's struct, then its Fields list: what travels, in order, and the limits a
// reader holds each field to.
struct Hello {
    static constexpr Kind kKind = Kind::Hello;
    std::string appId, version, ticket;
    PropertyMap playerProperties;
};
template <class IO> void Fields(IO& io, Hello& m)
{
    io(m.appId, 64);
    io(m.version, 64);
    io(m.ticket, 512);
    io(m.playerProperties);
}

struct CreateRoom {
    static constexpr Kind kKind = Kind::CreateRoom;
    std::string name;
    uint8_t capacity = 0;  // 0: the service's limit
    PropertyMap properties;
    std::vector<std::string> lobbyKeys;
    std::string password;  // "" for an open room
};
template <class IO> void Fields(IO& io, CreateRoom& m)
{
    io(m.name, kMaxRoomName);
    io(m.capacity);
    io(m.properties);
    io(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey);
    io(m.password, 128);
}

struct JoinRoom {
    static constexpr Kind kKind = Kind::JoinRoom;
    std::string name, password;
};
template <class IO> void Fields(IO& io, JoinRoom& m)
{
    io(m.name, kMaxRoomName);
    io(m.password, 128);
}

// A message that is its kind byte alone.
template <Kind K> struct Bare {
    static constexpr Kind kKind = K;
};
template <class IO, Kind K> void Fields(IO&, Bare<K>&) {}
using LeaveRoom = Bare<Kind::LeaveRoom>;
using LeftRoom = Bare<Kind::LeftRoom>;

// Properties to set, or set: the map alone.
template <Kind K> struct Properties {
    static constexpr Kind kKind = K;
    PropertyMap properties;
};
template <class IO, Kind K> void Fields(IO& io, Properties<K>& m) { io(m.properties); }
using SetPlayerProperties = Properties<Kind::SetPlayerProperties>;
using SetRoomProperties = Properties<Kind::SetRoomProperties>;
using RoomPropertiesChanged = Properties<Kind::RoomPropertiesChanged>;

// A member's number alone.
template <Kind K> struct Number {
    static constexpr Kind kKind = K;
    int16_t number = 0;
};
template <class IO, Kind K> void Fields(IO& io, Number<K>& m) { io(m.number); }
using PlayerLeft = Number<Kind::PlayerLeft>;
using MasterChanged = Number<Kind::MasterChanged>;

struct Refused {
    static constexpr Kind kKind = Kind::Refused;
    Reason reason = Reason::None;
};
template <class IO> void Fields(IO& io, Refused& m) { io(m.reason); }

struct CallRequest {
    static constexpr Kind kKind = Kind::Call;
    uint16_t method = 0;
    CallTarget target = CallTarget::All;
    int16_t targetPlayer = 0;  // for Player
    ValueList args;
};
template <class IO> void Fields(IO& io, CallRequest& m)
{
    io(m.method);
    io(m.target, CallTarget::Player);
    io(m.targetPlayer);
    io(m.args);
}

struct Welcome {
    static constexpr Kind kKind = Kind::Welcome;
    std::string playerName;  // the ticket's login ID
};
template <class IO> void Fields(IO& io, Welcome& m)
{
    io(m.playerName, kMaxRoomName);
}

struct RoomInfo {
    std::string name;
    uint8_t members = 0, capacity = 0;
    PropertyMap properties;  // the lobby-visible ones
};
template <class IO> void Fields(IO& io, RoomInfo& m)
{
    io(m.name, kMaxRoomName);
    io(m.members);
    io(m.capacity);
    io(m.properties);
}
inline constexpr size_t kMinRoomInfoBytes = 5;  // the least one takes on the wire

// The whole list of the lobby's rooms.
struct RoomList {
    static constexpr Kind kKind = Kind::RoomList;
    std::vector<RoomInfo> rooms;
};
template <class IO> void Fields(IO& io, RoomList& m)
{
    io.List(m.rooms, WireLimits::kMaxList, kMinRoomInfoBytes);
}

// The lobby's rooms added or changed, and the names of those removed, since the last list.
struct RoomListChanged {
    static constexpr Kind kKind = Kind::RoomListChanged;
    std::vector<RoomInfo> changed;
    std::vector<std::string> removed;
};
template <class IO> void Fields(IO& io, RoomListChanged& m)
{
    io.List(m.changed, WireLimits::kMaxList, kMinRoomInfoBytes);
    io(m.removed, WireLimits::kMaxList, kMaxRoomName);
}

struct Member {
    int16_t number = 0;
    std::string name;
    PropertyMap properties;
    bool gameMaster = false;  // what the member's ticket says
};
template <class IO> void Fields(IO& io, Member& m)
{
    io(m.number);
    io(m.name, kMaxRoomName);
    io(m.properties);
    io(m.gameMaster);
}
inline constexpr size_t kMinMemberBytes = 6;

struct PlayerEntered {
    static constexpr Kind kKind = Kind::PlayerEntered;
    Member member;
};
template <class IO> void Fields(IO& io, PlayerEntered& m) { io(m.member); }

struct Joined {
    static constexpr Kind kKind = Kind::Joined;
    bool created = false;
    std::string name;
    uint8_t capacity = 0;
    int16_t localNumber = 0, masterNumber = 0;
    PropertyMap properties;
    std::vector<std::string> lobbyKeys;
    std::vector<Member> members;
};
template <class IO> void Fields(IO& io, Joined& m)
{
    io(m.created);
    io(m.name, kMaxRoomName);
    io(m.capacity);
    io(m.localNumber);
    io(m.masterNumber);
    io(m.properties);
    io(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey);
    io.List(m.members, kMaxCapacity, kMinMemberBytes);
}

struct JoinFailed {
    static constexpr Kind kKind = Kind::JoinFailed;
    bool create = false;
    Reason reason = Reason::None;
};
template <class IO> void Fields(IO& io, JoinFailed& m)
{
    io(m.create);
    io(m.reason);
}

// A member's properties; a room's travel as the map alone.
struct PlayerPropertiesChanged {
    static constexpr Kind kKind = Kind::PlayerPropertiesChanged;
    int16_t number = 0;
    PropertyMap properties;
};
template <class IO> void Fields(IO& io, PlayerPropertiesChanged& m)
{
    io(m.number);
    io(m.properties);
}

// A call as the relay stamped it with its sender.
struct StampedCall {
    int16_t sender = 0;
    uint16_t method = 0;
    CallTarget target = CallTarget::All;
    ValueList args;
};

struct CallDelivered : StampedCall {
    static constexpr Kind kKind = Kind::CallDelivered;
};
template <class IO> void Fields(IO& io, CallDelivered& m)
{
    io(m.sender);
    io(m.method);
    io(m.target, CallTarget::Player);
    io(m.args);
}

// One call in a CallsDelivered: the sender and method as varints, then the arguments as the
// call table declares them, without tags or count. A method outside the table, arguments of
// other types and a number above the players' range do not decode.
struct CallEntry : StampedCall {};
template <class IO> void Fields(IO& io, CallEntry& m)
{
    io.Varint(m.sender, static_cast<int16_t>(kMaxPlayerNumber));
    io.Varint(m.method, static_cast<uint16_t>(0xFFFF));
    io(m.target, CallTarget::Player);
    const RemoteCall* call = RemoteCallAt(m.method);
    io.Require(call != nullptr);
    if (call) io.Untagged(m.args, call->arguments);
}
inline constexpr size_t kMaxCallEntries = 1024;

// Calls relayed to one receiver: a reliable one alone, or superseded ones gathered over a
// short interval; entries up to the end of the packet.
struct CallsDelivered {
    static constexpr Kind kKind = Kind::CallsDelivered;
    std::vector<CallEntry> calls;
};
template <class IO> void Fields(IO& io, CallsDelivered& m)
{
    io.UntilEnd(m.calls, kMaxCallEntries);
}

// Sent after Joined: what the member shows to take its seat back if its connection drops,
// and how long the service keeps the seat for it.
struct SeatToken {
    static constexpr Kind kKind = Kind::SeatToken;
    std::string token;  // kSeatTokenText hex digits
    uint16_t keepSeconds = 0;
};
template <class IO> void Fields(IO& io, SeatToken& m)
{
    io(m.token, kSeatTokenText);
    io.Require(m.token.size() == kSeatTokenText);
    io(m.keepSeconds);
}

// Instead of a Hello on a new connection: the seat's token with a valid ticket, and how many
// reliable messages of the service the member has read since it first connected.
struct Resume {
    static constexpr Kind kKind = Kind::Resume;
    std::string appId, version, ticket, token;
    uint32_t received = 0;
};
template <class IO> void Fields(IO& io, Resume& m)
{
    io(m.appId, 64);
    io(m.version, 64);
    io(m.ticket, 512);
    io(m.token, kSeatTokenText);
    io.Require(m.token.size() == kSeatTokenText);
    io.Varint(m.received, 0xFFFFFFFFu);
}

// The seat is the member's again: how many of its reliable messages the service had read;
// the service's messages it missed follow, in order.
struct Resumed {
    static constexpr Kind kKind = Kind::Resumed;
    uint32_t received = 0;
};
template <class IO> void Fields(IO& io, Resumed& m) { io.Varint(m.received, 0xFFFFFFFFu); }

// A member whose connection dropped (its seat is kept, it sends nothing), or that came back.
struct PlayerAway {
    static constexpr Kind kKind = Kind::PlayerAway;
    int16_t number = 0;
    bool away = false;
};
template <class IO> void Fields(IO& io, PlayerAway& m)
{
    io(m.number);
    io(m.away);
}

// The room a create or join asked for is on another node: connect there and present the
// token (TakeSeat), then send the same create or join again.
struct Seat {
    static constexpr Kind kKind = Kind::Seat;
    bool create = false;
    std::string name;     // the room
    std::string address;  // the node's, host:port
    std::string token;    // common::SignSeat's
};
template <class IO> void Fields(IO& io, Seat& m)
{
    io(m.create);
    io(m.name, kMaxRoomName);
    io(m.address, 256);
    io(m.token, 128);
}

// The seat a lobby node signed, shown to the room's node before the create or join it is for.
struct TakeSeat {
    static constexpr Kind kKind = Kind::TakeSeat;
    std::string token;
};
template <class IO> void Fields(IO& io, TakeSeat& m) { io(m.token, 128); }

// What a welcomed client asks of the service.
using Request =
    std::variant<CreateRoom, JoinRoom, LeaveRoom, SetPlayerProperties, SetRoomProperties, CallRequest, TakeSeat>;
// What the service tells a client outside the room's own events.
using Notice = std::variant<Welcome, Refused, RoomList, RoomListChanged, Joined, JoinFailed, LeftRoom, CallsDelivered,
                             SeatToken, Resumed, Seat>;
// The events of the room a client is in, kept in order while the client pauses them.
using RoomEvent = std::variant<PlayerEntered, PlayerLeft, MasterChanged, RoomPropertiesChanged, PlayerPropertiesChanged,
                               CallDelivered, PlayerAway>;

// Whether a client's request travels reliably: all but calls the table marks as superseded.
bool TravelsReliably(const uint8_t* data, size_t size);

// The relay's form of a request that decoded cleanly: the same call, stamped with its sender.
CallEntry Stamped(int16_t sender, CallRequest request);

}  // namespace common::room
