#pragma once
// Messages between the room service and its clients. Each message is one ENet packet:
// a kind byte, then the fields its Fields list names, in order (WireMessage). Decoders
// take hostile bytes: they return none for anything malformed, truncated or with trailing
// bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/RemoteCalls.h"
#include "common/WireCodec.h"

namespace common::room {

// What the lobby sees of a locked room's password property (property::kRoomPassword); the
// password itself never leaves the service.
inline constexpr const char* kPasswordMarker = "*";
inline constexpr int kMaxRoomName = 128;
inline constexpr int kMaxCapacity = 255;
inline constexpr int kMaxPlayerNumber = 32767;  // numbers travel as 16-bit values

enum class Kind : uint8_t {
    // client -> service
    Hello = 1,
    CreateRoom = 2,
    JoinRoom = 3,
    LeaveRoom = 4,
    SetPlayerProperties = 5,
    SetRoomProperties = 6,
    Call = 7,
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
};
const char* ReasonName(Reason r);

// Each message's struct, then its Fields list: what travels, in order, and the limits a
// reader holds each field to.
struct Hello {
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
    std::string name, password;
};
template <class IO> void Fields(IO& io, JoinRoom& m)
{
    io(m.name, kMaxRoomName);
    io(m.password, 128);
}

struct CallRequest {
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

// The lobby's rooms added or changed, and the names of those removed, since the last list.
struct RoomListChanged {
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

struct Joined {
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
    bool create = false;
    Reason reason = Reason::None;
};
template <class IO> void Fields(IO& io, JoinFailed& m)
{
    io(m.create);
    io(m.reason);
}

struct PropertiesChanged {
    int16_t number = 0;  // the member, for player properties
    PropertyMap properties;
};
// Player properties; a room's travel as the map alone.
template <class IO> void Fields(IO& io, PropertiesChanged& m)
{
    io(m.number);
    io(m.properties);
}

struct CallDelivered {
    int16_t sender = 0;
    uint16_t method = 0;
    CallTarget target = CallTarget::All;
    ValueList args;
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
struct CallEntry : CallDelivered {};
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
    std::vector<CallEntry> calls;
};
template <class IO> void Fields(IO& io, CallsDelivered& m)
{
    io.UntilEnd(m.calls, kMaxCallEntries);
}

// Encoders: one packet each, the kind byte first.
std::vector<uint8_t> Encode(const Hello& m);
std::vector<uint8_t> Encode(const CreateRoom& m);
std::vector<uint8_t> Encode(const JoinRoom& m);
std::vector<uint8_t> EncodeLeaveRoom();
std::vector<uint8_t> EncodeSetPlayerProperties(const PropertyMap& props);
std::vector<uint8_t> EncodeSetRoomProperties(const PropertyMap& props);
std::vector<uint8_t> Encode(const CallRequest& m);
std::vector<uint8_t> Encode(const Welcome& m);
std::vector<uint8_t> EncodeRefused(Reason r);
std::vector<uint8_t> EncodeRoomList(const std::vector<RoomInfo>& rooms);
std::vector<uint8_t> Encode(const RoomListChanged& m);
std::vector<uint8_t> Encode(const Joined& m);
std::vector<uint8_t> Encode(const JoinFailed& m);
std::vector<uint8_t> EncodePlayerEntered(const Member& m);
std::vector<uint8_t> EncodePlayerLeft(int16_t number);
std::vector<uint8_t> EncodeMasterChanged(int16_t number);
std::vector<uint8_t> EncodeRoomPropertiesChanged(const PropertyMap& props);
std::vector<uint8_t> EncodePlayerPropertiesChanged(const PropertiesChanged& m);
std::vector<uint8_t> Encode(const CallDelivered& m);
std::vector<uint8_t> EncodeLeftRoom();
std::vector<uint8_t> Encode(const CallsDelivered& m);
// One entry's bytes: a CallsDelivered is its kind byte and then entries, back to back.
std::vector<uint8_t> Encode(const CallEntry& m);

// The kind byte of a packet, or none for an empty one.
std::optional<Kind> PeekKind(const uint8_t* data, size_t size);

std::optional<Hello> DecodeHello(const uint8_t* data, size_t size);
std::optional<CreateRoom> DecodeCreateRoom(const uint8_t* data, size_t size);
std::optional<JoinRoom> DecodeJoinRoom(const uint8_t* data, size_t size);
std::optional<PropertyMap> DecodeProperties(const uint8_t* data, size_t size);  // Set*Properties
std::optional<CallRequest> DecodeCallRequest(const uint8_t* data, size_t size);
std::optional<Welcome> DecodeWelcome(const uint8_t* data, size_t size);
std::optional<Reason> DecodeReason(const uint8_t* data, size_t size);  // Refused
std::optional<std::vector<RoomInfo>> DecodeRoomList(const uint8_t* data, size_t size);
std::optional<RoomListChanged> DecodeRoomListChanged(const uint8_t* data, size_t size);
std::optional<Joined> DecodeJoined(const uint8_t* data, size_t size);
std::optional<JoinFailed> DecodeJoinFailed(const uint8_t* data, size_t size);
std::optional<Member> DecodePlayerEntered(const uint8_t* data, size_t size);
std::optional<int16_t> DecodeNumber(const uint8_t* data, size_t size);  // PlayerLeft, MasterChanged
std::optional<PropertiesChanged> DecodePropertiesChanged(const uint8_t* data, size_t size);
std::optional<CallDelivered> DecodeCallDelivered(const uint8_t* data, size_t size);
std::optional<CallsDelivered> DecodeCallsDelivered(const uint8_t* data, size_t size);

// The relay's form of a request that decoded cleanly: the same call, stamped with its sender.
CallEntry Stamped(int16_t sender, CallRequest request);
}  // namespace common::room
