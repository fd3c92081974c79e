#include "server/realtime/RoomService.h"

#include <algorithm>

#include "common/Hmac.h"
#include "common/HostName.h"
#include "common/Log.h"
#include "common/PropertyKeys.h"
#include "server/directory/InProcessDirectory.h"
#include "server/directory/RedisDirectory.h"
#include "server/directory/NodeId.h"
#include "server/realtime/KillOutbox.h"

namespace server {

namespace room = common::room;
using room::Kind;
using room::Reason;
using common::recording::LeaveReason;

namespace {
constexpr double kShutdownNoticeSeconds = 1.0;  // at most, for the goodbyes to be acknowledged

constexpr double kRequestRate = 10;  // room and property requests per second per member
constexpr double kRequestBurst = 20;

}  // namespace

RoomService::RoomService(const common::Settings& settings, std::unique_ptr<directory::Directory> directory)
    : _settings(settings),
      _sessions(settings, "room", settings.Get(common::setting::room_app_id), _net,
                {RefusalFor(Reason::BadRequest), RefusalFor(Reason::WrongApplication), RefusalFor(Reason::BadTicket),
                 RefusalFor(Reason::BadTicket)}),
      _kills(KillWitness::From(settings)),
      _guesses(PasswordGuesses::From(settings)),
      _batches(_net, settings.Get(common::setting::delivery_batch_ms) / 1000.0),
      _directory(std::move(directory)),
      _seats(settings.Get(common::setting::seat_ttl), settings.Get(common::setting::room_address)),
      _lobby(settings.Get(common::setting::lobby_interval_ms) / 1000.0,
             [this](const std::string& version) { return RoomsOf(version); },
             [this](const std::string& version, const std::string& name) { return RoomOf(version, name); }),
      _figures("room", [](uint32_t r) { return room::ReasonName(static_cast<Reason>(r)); },
               static_cast<uint32_t>(Reason::SeatGone) + 1),
      _recorder(BattleRecorder::From(settings))
{
    // Every reliable message to a member is counted (and kept while it has a seat), so that
    // one that comes back after a drop is sent what it missed.
    _net.TapReliable([this](PeerId peer, const uint8_t* data, size_t size) {
        if (auto it = _clients.find(peer); it != _clients.end()) it->second->toMember.Add(data, size);
    });
    _hostOptions = EnetServerHost::OptionsFrom(_settings, RefusalFor(Reason::MaxCcu), RefusalFor(Reason::Timeout),
                                               static_cast<uint32_t>(Reason::TooManyConnections));
    _callRate = std::max(1.0, static_cast<double>(_settings.Get(common::setting::room_call_rate)));
    _redis = RedisClient::FromSettings(_net, _settings);
    if (_redis) _sessions.JoinFleet(*_redis, NewNodeId("room"));
    // Without one given: the fleet's directory on the same client, or a directory of its own.
    if (!_directory && _redis) _directory = std::make_unique<directory::RedisDirectory>(*_redis);
    if (!_directory)
        _directory = std::make_unique<directory::InProcessDirectory>(directory::InProcessDirectory::MakeHub());
}

int RoomService::Start(int port)
{
    const int bound = _net.Open(port, _hostOptions);
    _reports.Bound(bound);
    _recorder.SetNode(common::HostName() + ":" + std::to_string(bound));
    _recorder.TellBattles([this](common::link::BattleNote note) { _sessions.Report(std::move(note)); });
    _sessions.Start(KillOutbox::PathFor(_settings, "room", bound));
    JoinDirectory(bound);
    if (_redis) _redis->Start();
    return bound;
}

void RoomService::Stop()
{
    _net.Stop();
    _sessions.Stop();
}

void RoomService::Run()
{
    _net.Run(*this);
    for (auto& [key, r] : _rooms) _recorder.Close(r->battle, EnetServerHost::Now(), common::recording::CloseReason::Shutdown);
    _recorder.Drain();
    LeaveDirectory();
    // Every peer hears why at once, instead of at its own time-out.
    _net.RefuseAll(RefusalFor(Reason::ServerShutdown), kShutdownNoticeSeconds);
}

RoomService::Stats RoomService::GetStats() const
{
    // The counters are read one after another, so the figures may come from slightly different
    // moments.
    return {_relayed.load(), _deliveries.load(), _dropped.load(), _flooded.load(), _net.DatagramsSent(),
            _net.DatagramsReceived()};
}

std::string RoomService::RoomKey(const std::string& version, const std::string& name)
{
    return directory::RoomKeyOf(version, name);
}

void RoomService::OnConnected(PeerId peer)
{
    auto c = std::make_unique<Client>();
    c->peer = peer;
    _clients[peer] = std::move(c);
}

void RoomService::OnDisconnected(PeerId peer, bool goodbye)
{
    auto it = _clients.find(peer);
    if (it == _clients.end()) return;
    Client& c = *it->second;
    if (!goodbye && KeepSeat(c)) return;  // gone silent: it may come back
    RemoveFromRoom(c, LeaveReason::Disconnected);
    _sessions.Release(c.name, peer);
    _clients.erase(it);
}

EnetServerHost::Refusal RoomService::RefusalFor(Reason reason)
{
    return {room::Encode(room::Refused{reason}), static_cast<uint32_t>(reason)};
}

void RoomService::Refuse(Client& c, Reason reason)
{
    _net.Refuse(c.peer, RefusalFor(reason));
    // The entry stays in _clients until the disconnect is reported; with welcomed false it gets no
    // more lobby changes.
    c.welcomed = false;
}

void RoomService::Drop(Client& c, const char* why)
{
    common::Log::Warning(std::string("room: dropping peer ") + (c.name.empty() ? "(unnamed)" : c.name) + ": " + why);
    RemoveFromRoom(c, LeaveReason::Dropped);
    Refuse(c, Reason::BadRequest);
}

void RoomService::StampLoginId(Client& c)
{
    // Other members build this player from its properties; its login ID is the ticket's.
    if (auto it = c.properties.find(common::property::kPlayerLoginId.key); it != c.properties.end()) it->second = c.name;
}

void RoomService::OnReceived(PeerId peer, const uint8_t* data, size_t size)
{
    auto it = _clients.find(peer);
    if (it == _clients.end()) return;
    Client& c = *it->second;
    auto kind = common::PeekMessageKind<Kind>(data, size);
    if (!kind) return Drop(c, "empty packet");
    if (!c.welcomed) {
        if (*kind == Kind::Hello || *kind == Kind::Resume) return HandleGreeting(c, data, size);
        return Refuse(c, Reason::BadRequest);
    }
    if (room::TravelsReliably(data, size)) ++c.fromMember;
    if (*kind != Kind::Call && !c.requests.Take(EnetServerHost::Now())) {
        // Too many requests: create and join still get an answer, the rest is dropped.
        if (*kind == Kind::CreateRoom || *kind == Kind::JoinRoom)
            _net.Send(c.peer, room::Encode(room::JoinFailed{*kind == Kind::CreateRoom, Reason::BadRequest}));
        ++_dropped;
        return;
    }
    if (*kind == Kind::Call) {
        if (!c.room) return;
        if (!c.calls.Take(EnetServerHost::Now())) {
            ++_flooded;
            ++_dropped;
            return;  // a flood is cut here, never relayed
        }
    }
    auto request = common::DecodeOneOf<room::Request>(data, size);
    if (!request) {
        if (!common::IsOneOf<room::Request>(data, size)) return Drop(c, "unexpected message");
        return Drop(c, ("malformed request of kind " + std::to_string(data[0])).c_str());
    }
    std::visit([&](auto& req) { Handle(c, req); }, *request);
}

void RoomService::HandleGreeting(Client& c, const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == static_cast<uint8_t>(Kind::Resume)) return HandleResume(c, data, size);
    HandleHello(c, data, size);
}

void RoomService::HandleHello(Client& c, const uint8_t* data, size_t size)
{
    if (_sessions.Hold(c.peer, data, size)) return;  // until the service knows the bans
    auto hello = room::Decode<room::Hello>(data, size);
    std::optional<TicketedSessions::Claim> claim;
    if (hello && !hello->version.empty()) claim = TicketedSessions::Claim{hello->appId, hello->ticket, std::nullopt};
    auto ticket = _sessions.Admit(c.peer, claim, [this](PeerId older) { Replace(older); });
    if (!ticket) return;
    c.welcomed = true;
    c.name = ticket->loginId;
    c.gameMaster = ticket->gameMaster;
    c.ticketExpiry = ticket->expiresAt;
    c.version = hello->version;
    c.properties = std::move(hello->playerProperties);
    StampLoginId(c);
    c.calls = TokenBucket(_callRate, 2 * _callRate, EnetServerHost::Now());
    c.requests = TokenBucket(kRequestRate, kRequestBurst, EnetServerHost::Now());
    GiveUpKeptSeats(c.name);  // a fresh login does not come back into a seat
    _net.Send(c.peer, room::Encode(room::Welcome{c.name}));
    // The client is now in its version's default lobby and gets the room list at once.
    PushLobbyTo(c);
}

void RoomService::Handle(Client& c, room::CreateRoom& req)
{
    auto fail = [&](Reason r) { _net.Send(c.peer, room::Encode(room::JoinFailed{true, r})); };
    if (c.room) return fail(Reason::AlreadyInRoom);
    if (req.name.empty()) return fail(Reason::BadRequest);
    if (_rooms.count(RoomKey(c.version, req.name))) return fail(Reason::NameTaken);
    const auto seat = SeatHolds(c, req.name);
    if (seat == false) return fail(Reason::BadTicket);
    if (!seat && PlacedElsewhere(c, req.name)) return;
    // The name is the fleet's: claimed before the room exists, released when it ends.
    const std::string name = req.name;  // the request moves into the answer's handler
    _directory->Claim(c.version, name,
                      [this, peer = c.peer, version = c.version, req = std::move(req)](bool claimed) mutable {
                          auto it = _clients.find(peer);
                          const bool here = it != _clients.end() && it->second->welcomed && !it->second->room;
                          if (claimed && here) return CreateHere(*it->second, req);
                          if (claimed) _directory->Withdraw(version, req.name);  // its creator went meanwhile
                          if (it != _clients.end())
                              _net.Send(peer, room::Encode(room::JoinFailed{true, claimed ? Reason::AlreadyInRoom
                                                                                          : Reason::NameTaken}));
                      });
}

void RoomService::CreateHere(Client& c, room::CreateRoom& req)
{
    std::string key = RoomKey(c.version, req.name);
    auto r = std::make_unique<Room>();
    r->key = key;
    r->name = req.name;
    r->version = c.version;
    r->password = req.password;
    r->capacity = req.capacity == 0 ? room::kMaxCapacity : req.capacity;
    r->properties = std::move(req.properties);
    // The lock marker is the service's to write: "" or the fixed marker, never the password.
    if (!r->password.empty() || r->properties.count(common::property::kRoomPassword.key))
        r->properties[common::property::kRoomPassword.key] = std::string(r->password.empty() ? "" : room::kPasswordMarker);
    r->lobbyKeys = std::move(req.lobbyKeys);
    r->battle = _recorder.Open(r->version, r->name, r->capacity, r->properties, r->lobbyKeys, EnetServerHost::Now());
    Room& ref = *r;
    _rooms.emplace(key, std::move(r));
    Enter(c, ref, true);
}

void RoomService::Handle(Client& c, room::JoinRoom& req)
{
    auto fail = [&](Reason r) { _net.Send(c.peer, room::Encode(room::JoinFailed{false, r})); };
    if (c.room) return fail(Reason::AlreadyInRoom);
    auto it = _rooms.find(RoomKey(c.version, req.name));
    const auto seat = SeatHolds(c, req.name);
    if (seat == false) return fail(Reason::BadTicket);
    if (it == _rooms.end()) {
        if (!seat && SeatedElsewhere(c, req.name)) return;
        return fail(Reason::NotFound);
    }
    Room& r = *it->second;
    if (static_cast<int>(r.members.size()) >= r.capacity || r.nextNumber > room::kMaxPlayerNumber)
        return fail(Reason::Full);
    if (!r.password.empty() &&
        !_guesses.Allows(c.name, r.key, common::SameSecretText(req.password, r.password), EnetServerHost::Now()))
        return fail(Reason::WrongPassword);
    if (r.kicked.count(c.name)) return fail(Reason::Closed);
    Enter(c, r, false);
}

void RoomService::Enter(Client& c, Room& r, bool created)
{
    c.room = &r;
    c.number = static_cast<int16_t>(r.nextNumber++);
    c.life = KillWitness::Life(EnetServerHost::Now());
    r.members.push_back(&c);
    ++_inRooms;
    if (r.members.size() == 1) r.master = c.number;

    room::Joined joined;
    joined.created = created;
    joined.name = r.name;
    joined.capacity = static_cast<uint8_t>(r.capacity);
    joined.localNumber = c.number;
    joined.masterNumber = r.master;
    joined.properties = r.properties;
    joined.lobbyKeys = r.lobbyKeys;
    for (Client* m : r.members) joined.members.push_back({m->number, m->name, m->properties, m->gameMaster});
    _net.Send(c.peer, room::Encode(joined));
    if (_seats.Enabled()) {
        const auto ttl = static_cast<uint16_t>(std::min(_seats.Ttl(), 65535.0));
        _net.Send(c.peer, room::Encode(room::SeatToken{_seats.Issue(c.peer, c.name, r.key), ttl}));
        c.toMember.Keep(true);
    }
    for (Client* m : r.members)
        if (m->away) _net.Send(c.peer, room::Encode(room::PlayerAway{m->number, true}));
    const auto entered = room::Encode(room::PlayerEntered{{c.number, c.name, c.properties, c.gameMaster}});
    SendToRoom(r, entered, &c);
    const double now = EnetServerHost::Now();
    _recorder.Add(r.battle, now, entered);
    _recorder.Member(r.battle, c.name);
    if (r.members.size() == 1) _recorder.Add(r.battle, now, room::MasterChanged{r.master});
    ListChanged(r);
}

void RoomService::RemoveFromRoom(Client& c, LeaveReason why)
{
    Room* r = c.room;
    if (!r) return;
    c.room = nullptr;
    --_inRooms;
    _batches.Drop(c.peer);
    _seats.Forget(c.peer);
    c.toMember.Keep(false);
    if (c.away) {
        c.away = false;
        --_away;
        _vacated.push_back(c.peer);
    }
    r->members.erase(std::remove(r->members.begin(), r->members.end(), &c), r->members.end());
    const double now = EnetServerHost::Now();
    ListChanged(*r);
    _recorder.Add(r->battle, now, common::recording::MemberLeft{c.number, why});
    if (r->members.empty()) {
        _recorder.Close(r->battle, now, common::recording::CloseReason::Emptied);
        _rooms.erase(r->key);
        return;
    }
    // Calls the leaver sent before it left go ahead of the news that it left.
    for (Client* m : r->members) _batches.Flush(m->peer);
    SendToRoom(*r, room::Encode(room::PlayerLeft{c.number}));
    if (r->master == c.number) {
        r->master = PresentMember(*r)->number;  // the lowest remaining number
        const auto changed = room::Encode(room::MasterChanged{r->master});
        SendToRoom(*r, changed);
        _recorder.Add(r->battle, now, changed);
    }
}

void RoomService::Handle(Client& c, room::LeaveRoom&)
{
    if (!c.room) return;
    RemoveFromRoom(c);
    _net.Send(c.peer, room::Encode(room::LeftRoom{}));
    PushLobbyTo(c);
}

void RoomService::Handle(Client& c, room::SetPlayerProperties& req)
{
    c.properties = std::move(req.properties);
    StampLoginId(c);
    if (!c.room) return;
    const auto changed = room::Encode(room::PlayerPropertiesChanged{c.number, c.properties});
    SendToRoom(*c.room, changed);
    _recorder.Add(c.room->battle, EnetServerHost::Now(), changed);
}

void RoomService::Handle(Client& c, room::SetRoomProperties& req)
{
    if (!c.room) return;
    common::PropertyMap& props = req.properties;
    Room& r = *c.room;
    props.erase(common::property::kRoomPassword.key);  // the lock marker follows the password only
    bool visible = false, refused = false;
    for (auto it = props.begin(); it != props.end();) {
        const bool listed = std::find(r.lobbyKeys.begin(), r.lobbyKeys.end(), it->first) != r.lobbyKeys.end();
        // What the lobby shows of a room is the master's to change.
        const bool master = r.master == c.number;
        const bool fits = r.properties.size() < common::WireLimits::kMaxProperties || r.properties.count(it->first);
        refused |= listed && !master;
        if ((listed && !master) || !fits) {
            it = props.erase(it);  // members hear only of what the room now holds
            continue;
        }
        r.properties[it->first] = it->second;
        visible |= listed;
        ++it;
    }
    if (refused && !c.refusalLogged) {
        c.refusalLogged = true;
        common::Log::Warning("room: " + c.name + " is not the master; lobby-visible properties left as they were");
    }
    if (props.empty()) return;
    const auto changed = room::Encode(room::RoomPropertiesChanged{props});
    SendToRoom(r, changed);
    _recorder.Add(r.battle, EnetServerHost::Now(), changed);
    if (visible) ListChanged(r);
}

void RoomService::Handle(Client& c, room::CallRequest& req)
{
    Room& r = *c.room;  // a call is let through to here only from a member
    auto verdict = common::CheckRemoteCall(req.method, req.target, req.args, c.number, r.master, c.gameMaster);
    if (verdict != common::CallVerdict::Ok) {
        ++_dropped;
        if (!c.refusalLogged) {
            c.refusalLogged = true;
            common::Log::Warning("room: call from " + c.name + " dropped: " + common::CallVerdictName(verdict));
        }
        return;  // the sender is not told why
    }
    ++_relayed;
    Witness(c, req.method, req.args);
    // The sender runs its own share at once; only the others' copies travel.
    std::vector<Client*> to;
    switch (req.target) {
    case common::CallTarget::All:
    case common::CallTarget::Others:
        for (Client* m : r.members)
            if (m != &c) to.push_back(m);
        break;
    case common::CallTarget::MasterClient:
        if (r.master != c.number)
            for (Client* m : r.members)
                if (m->number == r.master) to.push_back(m);
        break;
    case common::CallTarget::Player:
        if (req.targetPlayer != c.number)
            for (Client* m : r.members)
                if (m->number == req.targetPlayer) to.push_back(m);
        break;
    }
    const int method = req.method;
    const common::ValueList args = method == common::rpc::ExecKickOut::kIndex ? req.args : common::ValueList{};
    const auto target = req.target;
    const int16_t targetPlayer = req.targetPlayer;
    const bool reliable = common::RemoteCallAt(method)->reliable;
    const auto entry = room::Encode(room::Stamped(c.number, std::move(req)));
    _recorder.Call(r.battle, entry, target, targetPlayer);
    if (!to.empty()) Deliver(entry, reliable, to);
    // After the call itself, so that every device hears of the kick before the member leaves.
    CarryOutKick(c, method, args);
}

void RoomService::Deliver(const std::vector<uint8_t>& entry, bool reliable, const std::vector<Client*>& to)
{
    _deliveries += to.size();
    if (entry.empty()) return;  // the table was checked: never
    if (reliable) {
        // Sent at once, in order with the receiver's other reliable messages. What waits for
        // the receiver goes along: it shares the datagram instead of needing one of its own.
        std::vector<uint8_t> packet(entry.size() + 1, static_cast<uint8_t>(Kind::CallsDelivered));
        std::copy(entry.begin(), entry.end(), packet.begin() + 1);
        EnetServerHost::Fanout fanout(_net, packet);
        for (Client* m : to) {
            _batches.Flush(m->peer);
            fanout.To(m->peer);
        }
        return;
    }
    // Superseded calls (transforms) wait a moment to travel with the others due to the same receiver.
    const double now = EnetServerHost::Now();
    for (Client* m : to)
        if (!m->away) _batches.Add(m->peer, entry, now);
}

void RoomService::Witness(Client& c, int method, const common::ValueList& args)
{
    // Every device counts a death, and the killer's gets the kill, when the killer's number
    // is another member's; the relay reports it once per life, a kill only when plausible.
    const Client* killer = nullptr;
    if (method == common::rpc::Dead::kIndex)
        if (const auto dead = common::rpc::From<common::rpc::Dead>(args))
            for (const Client* m : c.room->members)
                if (m->number == dead->killerPlayerID && m != &c) killer = m;
    auto death = _kills.Saw(c.life, c.name, method, args, killer ? &killer->life : nullptr, killer ? killer->name : "",
                            EnetServerHost::Now());
    if (death)
        _sessions.Report({"", c.room->name, death->killer, c.name, EnetServerHost::UnixSeconds(), death->counted,
                          BattleRecorder::IdOf(c.room->battle),
                          BattleRecorder::TimeOf(c.room->battle, EnetServerHost::Now())});
}

void RoomService::DropRevoked(Client& c)
{
    common::Log::Info("room: " + c.name + "'s ticket was revoked; session ended");
    RemoveFromRoom(c, LeaveReason::Dropped);
    Refuse(c, Reason::BadTicket);
}

void RoomService::SendToRoom(Room& r, const std::vector<uint8_t>& bytes, const Client* except)
{
    EnetServerHost::Fanout packet(_net, bytes);
    for (Client* m : r.members)
        if (m != except) packet.To(m->peer);
}

room::RoomInfo RoomService::InfoOf(const Room& r)
{
    room::RoomInfo info{r.name, static_cast<uint8_t>(r.members.size()), static_cast<uint8_t>(r.capacity), {}};
    // A listed key that the room has no value for is left out.
    for (const auto& k : r.lobbyKeys)
        if (auto p = r.properties.find(k); p != r.properties.end()) info.properties.insert(*p);
    return info;
}

std::vector<room::RoomInfo> RoomService::RoomsOf(const std::string& version) const
{
    return _directory->Rooms(version);  // every node's
}

std::optional<room::RoomInfo> RoomService::RoomOf(const std::string& version, const std::string& name) const
{
    if (auto listed = _directory->Find(version, name)) return std::move(listed->info);
    return std::nullopt;
}

void RoomService::Replace(PeerId older)
{
    if (auto it = _clients.find(older); it != _clients.end()) {
        RemoveFromRoom(*it->second, LeaveReason::Dropped);
        Refuse(*it->second, Reason::Replaced);
    }
}

void RoomService::PushLobbyTo(Client& c) { _net.Send(c.peer, _lobby.WholeList(c.version)); }

void RoomService::OnTick(double now)
{
    _batches.FlushDue(now);
    DirectoryTick(now);
    _recorder.Tick(now);
    RealtimeLink::Due due = _sessions.Tick();
    for (PeerId peer : due.revoked)
        if (auto it = _clients.find(peer); it != _clients.end() && it->second->welcomed) DropRevoked(*it->second);
    for (const auto& account : due.revokedAccounts) GiveUpRevokedSeats(account);
    for (const auto& [peer, hello] : due.hellos)
        if (auto it = _clients.find(peer); it != _clients.end() && !it->second->welcomed)
            HandleGreeting(*it->second, hello.data(), hello.size());
    for (PeerId older : _sessions.ReplacedElsewhere()) Replace(older);
    ExpireSeats(now);
    for (const auto& [version, changes] : _lobby.Flush(now)) {
        EnetServerHost::Fanout packet(_net, changes);
        for (auto& [peer, c] : _clients)
            if (c->welcomed && !c->room && c->version == version) packet.To(c->peer);
    }
    _figures.Sample(_net, {_relayed, _deliveries, _dropped, static_cast<int64_t>(_rooms.size()),
                           std::max(0, _net.Admitted() - (_inRooms - _away))});  // a refused member leaves its room when it goes
    ReportNode(now);
}

double RoomService::NextTimer() const
{
    return std::min({_lobby.NextFlush(), _batches.NextFlush(), _directoryDue, _reports.Next(), _recorder.NextFlush()});
    return std::min(
        {_lobby.NextFlush(), _batches.NextFlush(), _reports.Next(), _recorder.NextFlush(), _seats.NextExpiry()});
}

}  // namespace server
