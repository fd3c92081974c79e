#include "common/RoomProtocol.h"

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

namespace {

WireWriter Start(Kind k)
{
    WireWriter w;
    w.U8(static_cast<uint8_t>(k));
    return w;
}

std::vector<uint8_t> Done(WireWriter& w) { return w.Ok() ? std::move(w.MutableBytes()) : std::vector<uint8_t>{}; }

// A reader past the kind byte, if the packet is of that kind.
std::optional<WireReader> Open(Kind k, const uint8_t* data, size_t size)
{
    if (size == 0 || size > WireLimits::kMaxMessage || data[0] != static_cast<uint8_t>(k)) return std::nullopt;
    return WireReader(data + 1, size - 1);
}

template <class T> std::optional<T> Finish(WireReader& r, bool ok, T&& value)
{
    if (!ok || !r.AtEnd()) return std::nullopt;
    return std::optional<T>(std::forward<T>(value));
}

void PutMember(WireWriter& w, const Member& m)
{
    w.I16(m.number);
    w.String(m.name);
    w.Properties(m.properties);
}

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
    auto w = Start(Kind::Hello);
    w.String(m.appId);
    w.String(m.version);
    w.String(m.ticket);
    w.Properties(m.playerProperties);
    return Done(w);
}

std::vector<uint8_t> Encode(const CreateRoom& m)
{
    auto w = Start(Kind::CreateRoom);
    w.String(m.name);
    w.U8(m.capacity);
    w.Properties(m.properties);
    w.Strings(m.lobbyKeys);
    w.String(m.password);
    return Done(w);
}

std::vector<uint8_t> Encode(const JoinRoom& m)
{
    auto w = Start(Kind::JoinRoom);
    w.String(m.name);
    w.String(m.password);
    return Done(w);
}

std::vector<uint8_t> EncodeLeaveRoom()
{
    auto w = Start(Kind::LeaveRoom);
    return Done(w);
}

std::vector<uint8_t> EncodeSetPlayerProperties(const PropertyMap& props)
{
    auto w = Start(Kind::SetPlayerProperties);
    w.Properties(props);
    return Done(w);
}

std::vector<uint8_t> EncodeSetRoomProperties(const PropertyMap& props)
{
    auto w = Start(Kind::SetRoomProperties);
    w.Properties(props);
    return Done(w);
}

std::vector<uint8_t> Encode(const CallRequest& m)
{
    auto w = Start(Kind::Call);
    w.U16(m.method);
    w.U8(static_cast<uint8_t>(m.target));
    w.I16(m.targetPlayer);
    w.Values(m.args);
    return Done(w);
}

std::vector<uint8_t> Encode(const Welcome& m)
{
    auto w = Start(Kind::Welcome);
    w.String(m.playerName);
    return Done(w);
}

std::vector<uint8_t> EncodeRefused(Reason r)
{
    auto w = Start(Kind::Refused);
    w.U8(static_cast<uint8_t>(r));
    return Done(w);
}

std::vector<uint8_t> EncodeRoomList(const std::vector<RoomInfo>& rooms)
{
    auto w = Start(Kind::RoomList);
    w.U16(static_cast<uint16_t>(std::min<size_t>(rooms.size(), WireLimits::kMaxList)));
    if (rooms.size() > WireLimits::kMaxList) return {};
    for (const auto& r : rooms) {
        w.String(r.name);
        w.U8(r.members);
        w.U8(r.capacity);
        w.Properties(r.properties);
    }
    return Done(w);
}

std::vector<uint8_t> Encode(const Joined& m)
{
    auto w = Start(Kind::Joined);
    w.Bool(m.created);
    w.String(m.name);
    w.U8(m.capacity);
    w.I16(m.localNumber);
    w.I16(m.masterNumber);
    w.Properties(m.properties);
    w.Strings(m.lobbyKeys);
    w.U16(static_cast<uint16_t>(m.members.size()));
    for (const auto& mem : m.members) PutMember(w, mem);
    return Done(w);
}

std::vector<uint8_t> Encode(const JoinFailed& m)
{
    auto w = Start(Kind::JoinFailed);
    w.Bool(m.create);
    w.U8(static_cast<uint8_t>(m.reason));
    return Done(w);
}

std::vector<uint8_t> EncodePlayerEntered(const Member& m)
{
    auto w = Start(Kind::PlayerEntered);
    PutMember(w, m);
    return Done(w);
}

std::vector<uint8_t> EncodePlayerLeft(int16_t number)
{
    auto w = Start(Kind::PlayerLeft);
    w.I16(number);
    return Done(w);
}

std::vector<uint8_t> EncodeMasterChanged(int16_t number)
{
    auto w = Start(Kind::MasterChanged);
    w.I16(number);
    return Done(w);
}

std::vector<uint8_t> EncodeRoomPropertiesChanged(const PropertyMap& props)
{
    auto w = Start(Kind::RoomPropertiesChanged);
    w.Properties(props);
    return Done(w);
}

std::vector<uint8_t> EncodePlayerPropertiesChanged(const PropertiesChanged& m)
{
    auto w = Start(Kind::PlayerPropertiesChanged);
    w.I16(m.number);
    w.Properties(m.properties);
    return Done(w);
}

std::vector<uint8_t> Encode(const CallDelivered& m)
{
    auto w = Start(Kind::CallDelivered);
    w.I16(m.sender);
    w.U16(m.method);
    w.U8(static_cast<uint8_t>(m.target));
    w.Values(m.args);
    return Done(w);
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
    auto w = Start(Kind::LeftRoom);
    return Done(w);
}

std::optional<Kind> PeekKind(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    return static_cast<Kind>(data[0]);
}

std::optional<Hello> DecodeHello(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Hello, data, size);
    if (!r) return std::nullopt;
    Hello m;
    bool ok = r->String(m.appId, 64) && r->String(m.version, 64) && r->String(m.ticket, 512) &&
              r->Properties(m.playerProperties);
    return Finish(*r, ok, std::move(m));
}

std::optional<CreateRoom> DecodeCreateRoom(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::CreateRoom, data, size);
    if (!r) return std::nullopt;
    CreateRoom m;
    bool ok = r->String(m.name, kMaxRoomName) && r->U8(m.capacity) && r->Properties(m.properties) &&
              r->Strings(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey) && r->String(m.password, 128);
    return Finish(*r, ok, std::move(m));
}

std::optional<JoinRoom> DecodeJoinRoom(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::JoinRoom, data, size);
    if (!r) return std::nullopt;
    JoinRoom m;
    bool ok = r->String(m.name, kMaxRoomName) && r->String(m.password, 128);
    return Finish(*r, ok, std::move(m));
}

std::optional<PropertyMap> DecodeProperties(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    auto k = static_cast<Kind>(data[0]);
    if (k != Kind::SetPlayerProperties && k != Kind::SetRoomProperties) return std::nullopt;
    auto r = Open(k, data, size);
    PropertyMap m;
    bool ok = r->Properties(m);
    return Finish(*r, ok, std::move(m));
}

std::optional<CallRequest> DecodeCallRequest(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Call, data, size);
    if (!r) return std::nullopt;
    CallRequest m;
    bool ok = r->U16(m.method) && GetTarget(*r, m.target) && r->I16(m.targetPlayer) && r->Values(m.args);
    return Finish(*r, ok, std::move(m));
}

std::optional<Welcome> DecodeWelcome(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Welcome, data, size);
    if (!r) return std::nullopt;
    Welcome m;
    bool ok = r->String(m.playerName, kMaxRoomName);
    return Finish(*r, ok, std::move(m));
}

std::optional<Reason> DecodeReason(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Refused, data, size);
    if (!r) return std::nullopt;
    uint8_t b = 0;
    bool ok = r->U8(b);
    return Finish(*r, ok, static_cast<Reason>(b));
}

std::optional<std::vector<RoomInfo>> DecodeRoomList(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::RoomList, data, size);
    if (!r) return std::nullopt;
    size_t n = 0;
    if (!r->Count(n, WireLimits::kMaxList, 5)) return std::nullopt;
    std::vector<RoomInfo> rooms(n);
    bool ok = true;
    for (auto& room : rooms) {
        ok = r->String(room.name, kMaxRoomName) && r->U8(room.members) && r->U8(room.capacity) &&
             r->Properties(room.properties);
        if (!ok) break;
    }
    return Finish(*r, ok, std::move(rooms));
}

std::optional<Joined> DecodeJoined(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Joined, data, size);
    if (!r) return std::nullopt;
    Joined m;
    size_t n = 0;
    bool ok = r->Bool(m.created) && r->String(m.name, kMaxRoomName) && r->U8(m.capacity) && r->I16(m.localNumber) &&
              r->I16(m.masterNumber) && r->Properties(m.properties) &&
              r->Strings(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey) &&
              r->Count(n, kMaxCapacity, 5);
    if (ok) {
        m.members.resize(n);
        for (auto& mem : m.members)
            if (!(ok = GetMember(*r, mem))) break;
    }
    return Finish(*r, ok, std::move(m));
}

std::optional<JoinFailed> DecodeJoinFailed(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::JoinFailed, data, size);
    if (!r) return std::nullopt;
    JoinFailed m;
    uint8_t reason = 0;
    bool ok = r->Bool(m.create) && r->U8(reason);
    m.reason = static_cast<Reason>(reason);
    return Finish(*r, ok, std::move(m));
}

std::optional<Member> DecodePlayerEntered(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::PlayerEntered, data, size);
    if (!r) return std::nullopt;
    Member m;
    bool ok = GetMember(*r, m);
    return Finish(*r, ok, std::move(m));
}

std::optional<int16_t> DecodeNumber(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    auto k = static_cast<Kind>(data[0]);
    if (k != Kind::PlayerLeft && k != Kind::MasterChanged) return std::nullopt;
    auto r = Open(k, data, size);
    int16_t n = 0;
    bool ok = r->I16(n);
    return Finish(*r, ok, std::move(n));
}

std::optional<PropertiesChanged> DecodePropertiesChanged(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    auto k = static_cast<Kind>(data[0]);
    PropertiesChanged m;
    if (k == Kind::RoomPropertiesChanged) {
        auto r = Open(k, data, size);
        bool ok = r->Properties(m.properties);
        return Finish(*r, ok, std::move(m));
    }
    auto r = Open(Kind::PlayerPropertiesChanged, data, size);
    if (!r) return std::nullopt;
    bool ok = r->I16(m.number) && r->Properties(m.properties);
    return Finish(*r, ok, std::move(m));
}

std::optional<CallDelivered> DecodeCallDelivered(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::CallDelivered, data, size);
    if (!r) return std::nullopt;
    CallDelivered m;
    bool ok = r->I16(m.sender) && r->U16(m.method) && GetTarget(*r, m.target) && r->Values(m.args);
    return Finish(*r, ok, std::move(m));
}

}  // namespace common::room
