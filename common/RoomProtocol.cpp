#include "common/RoomProtocol.h"

#include "common/WireMessage.h"

namespace common::room {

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
    }
    return "unknown";
}

// A member inside a message (found by WriteMessage through the argument's namespace).
void WriteField(WireWriter& w, const Member& m)
{
    w.I16(m.number);
    w.String(m.name);
    w.Properties(m.properties);
}

namespace {

bool GetMember(WireReader& r, Member& m)
{
    return r.I16(m.number) && r.String(m.name, kMaxRoomName) && r.Properties(m.properties);
}

bool GetTarget(WireReader& r, CallTarget& t)
{
    uint8_t b;
    if (!r.U8(b) || b > static_cast<uint8_t>(CallTarget::Player)) return false;
    t = static_cast<CallTarget>(b);
    return true;
}

}  // namespace

std::vector<uint8_t> Encode(const Hello& m)
{
    return WriteMessage(Kind::Hello, m.appId, m.version, m.ticket, m.playerProperties);
}

std::vector<uint8_t> Encode(const CreateRoom& m)
{
    return WriteMessage(Kind::CreateRoom, m.name, m.capacity, m.properties, m.lobbyKeys, m.password);
}

std::vector<uint8_t> Encode(const JoinRoom& m)
{
    return WriteMessage(Kind::JoinRoom, m.name, m.password);
}

std::vector<uint8_t> EncodeLeaveRoom()
{
    return WriteMessage(Kind::LeaveRoom);
}

std::vector<uint8_t> EncodeSetPlayerProperties(const PropertyMap& props)
{
    return WriteMessage(Kind::SetPlayerProperties, props);
}

std::vector<uint8_t> EncodeSetRoomProperties(const PropertyMap& props)
{
    return WriteMessage(Kind::SetRoomProperties, props);
}

std::vector<uint8_t> Encode(const CallRequest& m)
{
    return WriteMessage(Kind::Call, m.method, static_cast<uint8_t>(m.target), m.targetPlayer, m.args);
}

std::vector<uint8_t> Encode(const Welcome& m)
{
    return WriteMessage(Kind::Welcome, m.playerName);
}

std::vector<uint8_t> EncodeRefused(Reason r)
{
    return WriteMessage(Kind::Refused, static_cast<uint8_t>(r));
}

std::vector<uint8_t> EncodeRoomList(const std::vector<RoomInfo>& rooms)
{
    auto w = BeginMessage(Kind::RoomList);
    w.U16(static_cast<uint16_t>(std::min<size_t>(rooms.size(), WireLimits::kMaxList)));
    if (rooms.size() > WireLimits::kMaxList) return {};
    for (const auto& r : rooms) {
        w.String(r.name);
        w.U8(r.members);
        w.U8(r.capacity);
        w.Properties(r.properties);
    }
    return EndMessage(w);
}

std::vector<uint8_t> Encode(const Joined& m)
{
    auto w = BeginMessage(Kind::Joined);
    w.Bool(m.created);
    w.String(m.name);
    w.U8(m.capacity);
    w.I16(m.localNumber);
    w.I16(m.masterNumber);
    w.Properties(m.properties);
    w.Strings(m.lobbyKeys);
    w.U16(static_cast<uint16_t>(m.members.size()));
    for (const auto& mem : m.members) WriteField(w, mem);
    return EndMessage(w);
}

std::vector<uint8_t> Encode(const JoinFailed& m)
{
    return WriteMessage(Kind::JoinFailed, m.create, static_cast<uint8_t>(m.reason));
}

std::vector<uint8_t> EncodePlayerEntered(const Member& m)
{
    return WriteMessage(Kind::PlayerEntered, m);
}

std::vector<uint8_t> EncodePlayerLeft(int16_t number)
{
    return WriteMessage(Kind::PlayerLeft, number);
}

std::vector<uint8_t> EncodeMasterChanged(int16_t number)
{
    return WriteMessage(Kind::MasterChanged, number);
}

std::vector<uint8_t> EncodeRoomPropertiesChanged(const PropertyMap& props)
{
    return WriteMessage(Kind::RoomPropertiesChanged, props);
}

std::vector<uint8_t> EncodePlayerPropertiesChanged(const PropertiesChanged& m)
{
    return WriteMessage(Kind::PlayerPropertiesChanged, m.number, m.properties);
}

std::vector<uint8_t> Encode(const CallDelivered& m)
{
    return WriteMessage(Kind::CallDelivered, m.sender, m.method, static_cast<uint8_t>(m.target), m.args);
}

std::vector<uint8_t> EncodeCallDeliveredFromRequest(int16_t sender, const uint8_t* request, size_t size)
{
    // Request: kind, method u16, target u8, targetPlayer i16, values.
    constexpr size_t kHeader = 6;
    if (size < kHeader + 1 || request[0] != static_cast<uint8_t>(Kind::Call)) return {};
    std::vector<uint8_t> out;
    out.reserve(size);
    out.push_back(static_cast<uint8_t>(Kind::CallDelivered));
    out.push_back(static_cast<uint8_t>(sender));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sender) >> 8));
    out.insert(out.end(), request + 1, request + 4);  // method, target
    out.insert(out.end(), request + kHeader, request + size);
    return out;
}

std::vector<uint8_t> EncodeLeftRoom()
{
    return WriteMessage(Kind::LeftRoom);
}

std::optional<Kind> PeekKind(const uint8_t* data, size_t size) { return PeekMessageKind<Kind>(data, size); }

std::optional<Hello> DecodeHello(const uint8_t* data, size_t size)
{
    return ReadMessage<Hello>(Kind::Hello, data, size, [](WireReader& r, Hello& m) {
        return r.String(m.appId, 64) && r.String(m.version, 64) && r.String(m.ticket, 512) &&
               r.Properties(m.playerProperties);
    });
}

std::optional<CreateRoom> DecodeCreateRoom(const uint8_t* data, size_t size)
{
    return ReadMessage<CreateRoom>(Kind::CreateRoom, data, size, [](WireReader& r, CreateRoom& m) {
        return r.String(m.name, kMaxRoomName) && r.U8(m.capacity) && r.Properties(m.properties) &&
               r.Strings(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey) && r.String(m.password, 128);
    });
}

std::optional<JoinRoom> DecodeJoinRoom(const uint8_t* data, size_t size)
{
    return ReadMessage<JoinRoom>(Kind::JoinRoom, data, size, [](WireReader& r, JoinRoom& m) {
        return r.String(m.name, kMaxRoomName) && r.String(m.password, 128);
    });
}

std::optional<PropertyMap> DecodeProperties(const uint8_t* data, size_t size)
{
    return ReadMessage<PropertyMap>({Kind::SetPlayerProperties, Kind::SetRoomProperties}, data, size,
                                    [](WireReader& r, PropertyMap& m) { return r.Properties(m); });
}

std::optional<CallRequest> DecodeCallRequest(const uint8_t* data, size_t size)
{
    return ReadMessage<CallRequest>(Kind::Call, data, size, [](WireReader& r, CallRequest& m) {
        return r.U16(m.method) && GetTarget(r, m.target) && r.I16(m.targetPlayer) && r.Values(m.args);
    });
}

std::optional<Welcome> DecodeWelcome(const uint8_t* data, size_t size)
{
    return ReadMessage<Welcome>(Kind::Welcome, data, size,
                                [](WireReader& r, Welcome& m) { return r.String(m.playerName, kMaxRoomName); });
}

std::optional<Reason> DecodeReason(const uint8_t* data, size_t size)
{
    return ReadByteMessage<Reason>(Kind::Refused, data, size);
}

std::optional<std::vector<RoomInfo>> DecodeRoomList(const uint8_t* data, size_t size)
{
    using List = std::vector<RoomInfo>;
    return ReadMessage<List>(Kind::RoomList, data, size, [](WireReader& r, List& rooms) {
        size_t n = 0;
        if (!r.Count(n, WireLimits::kMaxList, 5)) return false;
        rooms.resize(n);
        for (auto& room : rooms)
            if (!(r.String(room.name, kMaxRoomName) && r.U8(room.members) && r.U8(room.capacity) &&
                  r.Properties(room.properties)))
                return false;
        return true;
    });
}

std::optional<Joined> DecodeJoined(const uint8_t* data, size_t size)
{
    return ReadMessage<Joined>(Kind::Joined, data, size, [](WireReader& r, Joined& m) {
        size_t n = 0;
        bool ok = r.Bool(m.created) && r.String(m.name, kMaxRoomName) && r.U8(m.capacity) && r.I16(m.localNumber) &&
                  r.I16(m.masterNumber) && r.Properties(m.properties) &&
                  r.Strings(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey) &&
                  r.Count(n, kMaxCapacity, 5);
        if (!ok) return false;
        m.members.resize(n);
        for (auto& mem : m.members)
            if (!GetMember(r, mem)) return false;
        return true;
    });
}

std::optional<JoinFailed> DecodeJoinFailed(const uint8_t* data, size_t size)
{
    return ReadMessage<JoinFailed>(Kind::JoinFailed, data, size, [](WireReader& r, JoinFailed& m) {
        uint8_t reason = 0;
        bool ok = r.Bool(m.create) && r.U8(reason);
        m.reason = static_cast<Reason>(reason);
        return ok;
    });
}

std::optional<Member> DecodePlayerEntered(const uint8_t* data, size_t size)
{
    return ReadMessage<Member>(Kind::PlayerEntered, data, size, GetMember);
}

std::optional<int16_t> DecodeNumber(const uint8_t* data, size_t size)
{
    return ReadMessage<int16_t>({Kind::PlayerLeft, Kind::MasterChanged}, data, size,
                                [](WireReader& r, int16_t& n) { return r.I16(n); });
}

std::optional<PropertiesChanged> DecodePropertiesChanged(const uint8_t* data, size_t size)
{
    // Room properties carry no member number.
    bool room = size > 0 && data[0] == static_cast<uint8_t>(Kind::RoomPropertiesChanged);
    return ReadMessage<PropertiesChanged>({Kind::RoomPropertiesChanged, Kind::PlayerPropertiesChanged}, data, size,
                                          [room](WireReader& r, PropertiesChanged& m) {
                                              return (room || r.I16(m.number)) && r.Properties(m.properties);
                                          });
}

std::optional<CallDelivered> DecodeCallDelivered(const uint8_t* data, size_t size)
{
    return ReadMessage<CallDelivered>(Kind::CallDelivered, data, size, [](WireReader& r, CallDelivered& m) {
        return r.I16(m.sender) && r.U16(m.method) && GetTarget(r, m.target) && r.Values(m.args);
    });
}

}  // namespace common::room
