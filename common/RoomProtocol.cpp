/*
 * Turns room messages into packet bytes and back, each encoder pairing a kind with a body and each
 * decoder naming the kind or kinds it accepts. Messages with their own struct mostly share the
 * overloaded Encode; bodies that are a bare map, number or list get named functions, because their
 * type alone would not tell which kind to write. A receiver can use PeekKind to pick the decoder,
 * and a decoder reports failure as an empty optional. Stamped and the CallEntry encoder serve
 * calls on their way from a sender to the receivers.
 */
#include "common/RoomProtocol.h"

#include "common/WireMessage.h"

namespace common::room {

// This Reason is a separate type from the chat one and has cases that the chat lacks, such as a
// taken name or a full room, so a number read from one protocol must not be named with the other's
// function.
const char* ReasonName(Reason r)
{
    switch (r) {
    case Reason::None: return "none";
    case Reason::BadRequest: return "bad request";
    case Reason::WrongApplication: return "wrong application";
    case Reason::BadTicket: return "bad ticket";
    case Reason::MaxCcu: return "concurrent user limit reached";
    case Reason::NameTaken: return "room name taken";
    case Reason::NotFound: return "room not found";
    case Reason::Full: return "room full";
    case Reason::WrongPassword: return "wrong password";
    case Reason::AlreadyInRoom: return "already in a room";
    case Reason::Closed: return "room closed";
    case Reason::Timeout: return "timed out";
    case Reason::ServerShutdown: return "server shut down";
    case Reason::TooManyConnections: return "too many connections from one address";
    case Reason::Replaced: return "the account connected again elsewhere";
    }
    // Left outside the switch as the answer for a value that matches no case.
    return "unknown";
}

namespace {

// The body of a room list: a count, then the rooms.
struct RoomListBody {
    template <class IO, class Rooms> void operator()(IO& io, Rooms& rooms) const
    {
        // The limit on the count and the minimum size of one room are given here once, so
        // EncodeRoomList and DecodeRoomList cannot drift apart.
        io.List(rooms, WireLimits::kMaxList, kMinRoomInfoBytes);
    }
};

}  // namespace

std::vector<uint8_t> Encode(const Hello& m) { return WriteMessage(Kind::Hello, m); }
std::vector<uint8_t> Encode(const CreateRoom& m) { return WriteMessage(Kind::CreateRoom, m); }
std::vector<uint8_t> Encode(const JoinRoom& m) { return WriteMessage(Kind::JoinRoom, m); }
std::vector<uint8_t> EncodeLeaveRoom() { return WriteMessage(Kind::LeaveRoom); }
std::vector<uint8_t> EncodeSetPlayerProperties(const PropertyMap& props)
{
    // The body is the same bare map as for room properties; only the kind tells whose properties
    // are meant.
    return WriteMessage(Kind::SetPlayerProperties, props);
}
std::vector<uint8_t> EncodeSetRoomProperties(const PropertyMap& props)
{
    return WriteMessage(Kind::SetRoomProperties, props);
}
std::vector<uint8_t> Encode(const CallRequest& m) { return WriteMessage(Kind::Call, m); }
std::vector<uint8_t> Encode(const Welcome& m) { return WriteMessage(Kind::Welcome, m); }
std::vector<uint8_t> EncodeRefused(Reason r) { return WriteMessage(Kind::Refused, r); }
std::vector<uint8_t> EncodeRoomList(const std::vector<RoomInfo>& rooms)
{
    return WriteMessage(Kind::RoomList, rooms, RoomListBody{});
}
std::vector<uint8_t> Encode(const RoomListChanged& m) { return WriteMessage(Kind::RoomListChanged, m); }
std::vector<uint8_t> Encode(const Joined& m) { return WriteMessage(Kind::Joined, m); }
std::vector<uint8_t> Encode(const JoinFailed& m) { return WriteMessage(Kind::JoinFailed, m); }
std::vector<uint8_t> EncodePlayerEntered(const Member& m) { return WriteMessage(Kind::PlayerEntered, m); }
// The body is just the member's number, the same as in MasterChanged, which is why DecodeNumber
// can read both.
std::vector<uint8_t> EncodePlayerLeft(int16_t number) { return WriteMessage(Kind::PlayerLeft, number); }
std::vector<uint8_t> EncodeMasterChanged(int16_t number) { return WriteMessage(Kind::MasterChanged, number); }
std::vector<uint8_t> EncodeRoomPropertiesChanged(const PropertyMap& props)
{
    // Carries no member number, unlike the player version below; DecodePropertiesChanged fills
    // that gap on reading.
    return WriteMessage(Kind::RoomPropertiesChanged, props);
}
std::vector<uint8_t> EncodePlayerPropertiesChanged(const PropertiesChanged& m)
{
    return WriteMessage(Kind::PlayerPropertiesChanged, m);
}
std::vector<uint8_t> Encode(const CallDelivered& m) { return WriteMessage(Kind::CallDelivered, m); }
std::vector<uint8_t> EncodeLeftRoom() { return WriteMessage(Kind::LeftRoom); }
std::vector<uint8_t> Encode(const CallsDelivered& m) { return WriteMessage(Kind::CallsDelivered, m); }
std::vector<uint8_t> Encode(const CallEntry& m)
{
    // Written with a FieldWriter directly instead of WriteMessage, so no message kind is passed:
    // the result is the fields of one entry, not a packet that PeekKind or the decoders here could
    // take.
    FieldWriter w;
    Fields(w, const_cast<CallEntry&>(m));  // the writer only reads it
    return w.Finish();
}

// Joins a client's request with the number of the member who sent it. The number comes from the
// caller because it is no part of the request, and CheckRemoteCall judges a call by such a stamped
// sender. The request is taken by value so that its arguments can be moved into the entry.
CallEntry Stamped(int16_t sender, CallRequest request)
{
    // The inner braces fill the fields by position, so their order must follow the declaration of
    // the type.
    return {{sender, request.method, request.target, std::move(request.args)}};
}

std::optional<Kind> PeekKind(const uint8_t* data, size_t size) { return PeekMessageKind<Kind>(data, size); }

std::optional<Hello> DecodeHello(const uint8_t* data, size_t size)
{
    return ReadMessage<Hello>(Kind::Hello, data, size);
}
std::optional<CreateRoom> DecodeCreateRoom(const uint8_t* data, size_t size)
{
    return ReadMessage<CreateRoom>(Kind::CreateRoom, data, size);
}
std::optional<JoinRoom> DecodeJoinRoom(const uint8_t* data, size_t size)
{
    return ReadMessage<JoinRoom>(Kind::JoinRoom, data, size);
}

std::optional<PropertyMap> DecodeProperties(const uint8_t* data, size_t size)
{
    // Either kind is accepted and the result does not say which arrived, so a caller that handles
    // both must look at PeekKind before applying the map.
    return ReadMessage<PropertyMap>({Kind::SetPlayerProperties, Kind::SetRoomProperties}, data, size);
}

std::optional<CallRequest> DecodeCallRequest(const uint8_t* data, size_t size)
{
    return ReadMessage<CallRequest>(Kind::Call, data, size);
}
std::optional<Welcome> DecodeWelcome(const uint8_t* data, size_t size)
{
    return ReadMessage<Welcome>(Kind::Welcome, data, size);
}
std::optional<Reason> DecodeReason(const uint8_t* data, size_t size)
{
    // Reads Refused only; a failed join has its own message and decoder.
    return ReadMessage<Reason>(Kind::Refused, data, size);
}

std::optional<std::vector<RoomInfo>> DecodeRoomList(const uint8_t* data, size_t size)
{
    return ReadMessage<std::vector<RoomInfo>>(Kind::RoomList, data, size, RoomListBody{});
}

std::optional<RoomListChanged> DecodeRoomListChanged(const uint8_t* data, size_t size)
{
    return ReadMessage<RoomListChanged>(Kind::RoomListChanged, data, size);
}

std::optional<Joined> DecodeJoined(const uint8_t* data, size_t size)
{
    return ReadMessage<Joined>(Kind::Joined, data, size);
}
std::optional<JoinFailed> DecodeJoinFailed(const uint8_t* data, size_t size)
{
    return ReadMessage<JoinFailed>(Kind::JoinFailed, data, size);
}
std::optional<Member> DecodePlayerEntered(const uint8_t* data, size_t size)
{
    return ReadMessage<Member>(Kind::PlayerEntered, data, size);
}

std::optional<int16_t> DecodeNumber(const uint8_t* data, size_t size)
{
    // A leaving player and a new master give the same bare number here, so the caller must tell
    // them apart by the kind.
    return ReadMessage<int16_t>({Kind::PlayerLeft, Kind::MasterChanged}, data, size);
}

// Gives room and player changes one result type, although their bodies differ on the wire. A room
// change for map P comes back as {0, P}; a player change comes back with the fields it was sent
// with.
std::optional<PropertiesChanged> DecodePropertiesChanged(const uint8_t* data, size_t size)
{
    // The kind has to be settled before reading, since the room body starts straight with the map
    // and would not fit the player layout.
    if (IsMessageOf({Kind::RoomPropertiesChanged}, data, size)) {
        auto props = ReadMessage<PropertyMap>(Kind::RoomPropertiesChanged, data, size);
        // A room message that fails to read ends here and is not tried as a player message.
        if (!props) return std::nullopt;
        return PropertiesChanged{0, std::move(*props)};
    }
    // Everything that is not a room change is read as a player change, so this call also decides
    // the result for unrelated kinds.
    return ReadMessage<PropertiesChanged>(Kind::PlayerPropertiesChanged, data, size);
}

std::optional<CallDelivered> DecodeCallDelivered(const uint8_t* data, size_t size)
{
    return ReadMessage<CallDelivered>(Kind::CallDelivered, data, size);
}

std::optional<CallsDelivered> DecodeCallsDelivered(const uint8_t* data, size_t size)
{
    // Separate from the single CallDelivered, so a receiver of calls has to handle both kinds.
    return ReadMessage<CallsDelivered>(Kind::CallsDelivered, data, size);
}

}  // namespace common::room
