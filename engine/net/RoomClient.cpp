#include "engine/net/RoomClient.h"

#include <algorithm>
#include <chrono>

#include "common/Log.h"

namespace engine::net {

namespace room = common::room;
using room::Kind;

namespace {
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RoomClient::RoomClient(std::unique_ptr<Transport> transport)
    : _transport(transport ? std::move(transport) : Transport::CreateNull())
{
}

RoomClient::~RoomClient() { _transport->Disconnect(); }

// Null and repeated listeners are ignored, so nobody is called twice for one event.
void RoomClient::AddListener(RoomListener* listener)
{
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void RoomClient::RemoveListener(RoomListener* listener)
{
    // The slot is set to null, not erased, because Notify may be walking the list right now;
    // Notify erases the nulls when its pass ends.
    std::replace(_listeners.begin(), _listeners.end(), listener, static_cast<RoomListener*>(nullptr));
}

// Walks by index and reads the size afresh each round, so a listener added by a callback does not
// break the loop and is itself called in the same pass.
template <class F> void RoomClient::Notify(F&& f)
{
    // Listeners may add or remove listeners from inside a callback.
    for (size_t i = 0; i < _listeners.size(); ++i)
        if (RoomListener* l = _listeners[i]) f(*l);
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr), _listeners.end());
}

bool RoomClient::Connect(const std::string& address, const std::string& appId, const std::string& version,
                         const std::string& ticket)
{
    if (_state != State::Disconnected || version.empty()) return false;
    if (!_transport->Connect(address)) return false;
    _address = address;
    _seat.Connected();
    _appId = appId;
    _version = version;
    _ticket = ticket;
    _state = State::Connecting;
    _welcomed = false;
    _disconnectPending = false;
    return true;
}

bool RoomClient::UseTransport(std::unique_ptr<Transport> transport)
{
    if (_state != State::Disconnected || _offline || !transport) return false;
    _transport = std::move(transport);
    return true;
}

bool RoomClient::StartOfflineRoom(const std::string& name)
{
    if (_state != State::Disconnected || name.empty()) return false;
    ResetRoom();
    _offline = true;
    // The join callbacks wait for the next Service, as they would with a real service, so none
    // runs inside this call.
    _offlineJoinPending = true;
    // Starting a new offline room drops an OnLeftRoom still owed for the previous one.
    _offlineLeftPending = false;
    _state = State::InRoom;
    _roomName = name;
    _roomCapacity = 1;
    // The only member is number 1 and also the master, so calls to the master are delivered
    // locally.
    _localNumber = _masterNumber = 1;
    _players.push_back({1, _localName, _localProperties, true});
    return true;
}

// Clears the pending join, so a room ended before the next Service never reports that it was
// joined. No OnLeftRoom is arranged here; LeaveRoom does that itself, and Disconnect leaves it
// out.
void RoomClient::EndOffline()
{
    _offline = false;
    _offlineJoinPending = false;
    _state = State::Disconnected;
    ResetRoom();
}

void RoomClient::Disconnect()
{
    if (_offline) return EndOffline();
    if (_state == State::Disconnected) return;
    _seat.Forget();
    _transport->Disconnect();  // with a goodbye: the room does not keep the seat
    EndHop();
    bool wasWelcomed = _welcomed;
    _leftLobbyPending = _inLobby;
    _state = State::Disconnected;
    _welcomed = false;
    ResetRoom();
    _roomList.clear();
    if (wasWelcomed) _disconnectPending = true;
}

void RoomClient::ResetRoom()
{
    _inLobby = false;
    _roomName.clear();
    _roomCapacity = 0;
    _roomProperties.clear();
    _players.clear();
    _localNumber = _masterNumber = -1;
    _roomQueue.clear();
    _loggedSenders.clear();
    _seat.Forget();
}

bool RoomClient::CreateRoom(const std::string& name, int capacity, const PropertyMap& properties,
                            const std::vector<std::string>& lobbyKeys, const std::string& password)
{
    if (_state != State::Connected || name.empty() || capacity < 0 || capacity > room::kMaxCapacity) return false;
    auto bytes = room::Encode(room::CreateRoom{name, static_cast<uint8_t>(capacity), properties, lobbyKeys, password});
    if (bytes.empty()) return false;
    SendToService(bytes);
    _joinRequest = bytes;
    _state = State::Joining;
    _joinIsCreate = true;
    return true;
}

bool RoomClient::JoinRoom(const std::string& name, const std::string& password)
{
    if (_state != State::Connected || name.empty()) return false;
    auto bytes = room::Encode(room::JoinRoom{name, password});
    if (bytes.empty()) return false;
    SendToService(bytes);
    _joinRequest = bytes;
    _state = State::Joining;
    _joinIsCreate = false;
    return true;
}

bool RoomClient::LeaveRoom()
{
    if (_state != State::InRoom) return false;
    if (_offline) {
        EndOffline();
        _offlineLeftPending = true;
        return true;
    }
    SendToService(room::Encode(room::LeaveRoom{}));
    return true;
}

void RoomClient::SetLocalPlayerProperties(const PropertyMap& properties)
{
    _localProperties = properties;
    if (_offline) {
        _players.front().properties = properties;
        return;
    }
    if (IsConnected()) SendToService(room::Encode(room::SetPlayerProperties{properties}));
}

bool RoomClient::SetRoomProperties(const PropertyMap& properties)
{
    if (!InRoom()) return false;
    if (_offline) {
        for (auto& [k, v] : properties) _roomProperties[k] = v;
        return true;
    }
    auto bytes = room::Encode(room::SetRoomProperties{properties});
    if (bytes.empty()) return false;
    SendToService(bytes);
    return true;
}

bool RoomClient::IsGameMaster(int number) const
{
    const RoomPlayer* p = FindPlayer(number);
    return p && p->gameMaster;
}

// The pointer goes into _players and is valid only until that vector changes, so code that
// notifies listeners makes a copy first.
const RoomPlayer* RoomClient::FindPlayer(int number) const
{
    for (const auto& p : _players)
        if (p.number == number) return &p;
    return nullptr;
}

bool RoomClient::Call(std::string_view method, common::CallTarget target, const common::ValueList& args,
                      int16_t targetPlayer)
{
    return CallAt(common::FindRemoteCall(method), target, args, targetPlayer);
}

bool RoomClient::CallAt(int index, common::CallTarget target, const common::ValueList& args, int16_t targetPlayer)
{
    if (!InRoom()) return false;
    auto verdict = common::CheckRemoteCall(index, target, args, _localNumber, _masterNumber, IsGameMaster(_localNumber));
    if (verdict != common::CallVerdict::Ok) {
        const common::RemoteCall* call = common::RemoteCallAt(index);
        common::Log::Warning(std::string("call ") + (call ? call->name : "(unknown)") + " not sent: " +
                             common::CallVerdictName(verdict));
        return false;
    }
    bool local = target == common::CallTarget::All ||
                 (target == common::CallTarget::MasterClient && _localNumber == _masterNumber) ||
                 (target == common::CallTarget::Player && targetPlayer == _localNumber);
    bool remote = !_offline && !(target == common::CallTarget::MasterClient && _localNumber == _masterNumber) &&
                  !(target == common::CallTarget::Player && targetPlayer == _localNumber);
    if (remote) {
        auto bytes = room::Encode(room::CallRequest{static_cast<uint16_t>(index), target, targetPlayer, args});
        if (bytes.empty()) return false;
        SendToService(bytes, common::RemoteCallAt(index)->reliable);
    }
    if (local) DeliverCall(_localNumber, index, target, args);
    return true;
}

void RoomClient::DeliverCall(int16_t sender, int method, common::CallTarget target, const common::ValueList& args)
{
    auto verdict = common::CheckRemoteCall(method, target, args, sender, _masterNumber, IsGameMaster(sender));
    if (verdict == common::CallVerdict::Ok && !FindPlayer(sender)) verdict = common::CallVerdict::ForgedSender;
    if (verdict == common::CallVerdict::Ok && !common::ArgumentsInRange(*common::RemoteCallAt(method), args))
        verdict = common::CallVerdict::OutOfRange;
    if (verdict != common::CallVerdict::Ok) {
        ++_droppedCalls;
        if (_loggedSenders.insert(sender).second)
            common::Log::Warning("call from member " + std::to_string(sender) + " dropped: " +
                                 common::CallVerdictName(verdict));
        return;
    }
    if (!_receiver) return;
    int16_t previous = _currentSender;
    _currentSender = sender;
    _receiver(*common::RemoteCallAt(method), args);
    _currentSender = previous;
}

void RoomClient::Service(int timeoutMs)
{
    if (_leftLobbyPending) {
        _leftLobbyPending = false;
        Notify([](RoomListener& l) { l.OnLeftLobby(); });
    }
    if (_disconnectPending) {
        _disconnectPending = false;
        Notify([](RoomListener& l) { l.OnDisconnected(); });
    }
    if (_offlineLeftPending) {
        _offlineLeftPending = false;
        Notify([](RoomListener& l) { l.OnLeftRoom(); });
    }
    if (_offline) {
        if (_offlineJoinPending) {
            _offlineJoinPending = false;
            Notify([](RoomListener& l) { l.OnCreatedRoom(); });
            if (_offline) Notify([](RoomListener& l) { l.OnJoinedRoom(); });
        }
        return;
    }
    if (_seat.Trying()) ServiceReturn();
    if (_state != State::Disconnected)
        _transport->Service(timeoutMs, [this](const Transport::Event& e) { OnEvent(e); });
    if (_hop && !_hop->done) _hop->transport->Service(0, [this](const Transport::Event& e) { OnHopEvent(e); });
    if (_hop && _hop->done) _hop.reset();
    while (_running && !_roomQueue.empty() && InRoom()) {
        auto packet = std::move(_roomQueue.front());
        _roomQueue.pop_front();
        DispatchRoomEvent(packet);
    }
}

void RoomClient::Lost()
{
    bool wasWelcomed = _welcomed;
    bool wasInLobby = _inLobby;
    _transport->Disconnect();
    EndHop();
    _state = State::Disconnected;
    _welcomed = false;
    ResetRoom();
    _roomList.clear();
    if (wasInLobby) Notify([](RoomListener& l) { l.OnLeftLobby(); });
    if (wasWelcomed) Notify([](RoomListener& l) { l.OnDisconnected(); });
}

void RoomClient::OnEvent(const Transport::Event& e)
{
    switch (e.type) {
    case Transport::EventType::Connected:
        if (_seat.Trying() && _seat.HasSeat())
            _transport->Send(room::Encode(room::Resume{_appId, _version, _ticket, _seat.Token(), _seat.ReceivedCount()}));
        else _transport->Send(room::Encode(room::Hello{_appId, _version, _ticket, _localProperties}));
        break;
    case Transport::EventType::Disconnected: {
        if (_seat.Trying()) return _seat.Tries().Failed(SteadySeconds());
        // A drop the service did not ask for: the room keeps the seat for a while.
        const bool inLobby = _state == State::Connected && _inLobby && _lobbyReturnWindow > 0;
        if (e.data == 0 && ((InRoom() && _seat.HasSeat()) || inLobby)) return BeginReturn();
        auto reason = static_cast<RoomReason>(e.data);
        if (LobbyLeftForSeat(reason)) break;
        bool wasWelcomed = _welcomed;
        Lost();
        if (!wasWelcomed) {
            if (reason == RoomReason::MaxCcu) Notify([](RoomListener& l) { l.OnMaxCcuReached(); });
            else Notify([reason](RoomListener& l) { l.OnFailedToConnect(reason); });
        }
        break;
    }
    case Transport::EventType::Received:
        if (e.reliable) _seat.Received();
        if (_state != State::Disconnected) OnPacket(e.bytes, e.size);
        break;
    }
}

void RoomClient::OnPacket(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const bool roomEvent = common::IsOneOf<room::RoomEvent>(data, size);
    if ((roomEvent || data[0] == static_cast<uint8_t>(Kind::CallsDelivered)) && _state != State::InRoom)
        return;  // a late event of a room already left
    if (roomEvent) return RoomEvent(std::vector<uint8_t>(data, data + size));
    auto malformed = [this] {
        common::Log::Warning("room service sent a malformed message; disconnecting");
        Lost();
    };
    auto notice = common::DecodeOneOf<room::Notice>(data, size);
    if (!notice) return malformed();
    std::visit(common::Handlers{
                   [&](room::Welcome& w) {
                       if (_seat.Trying() && !_seat.HasSeat()) {
                           // Back in the lobby: a session of its own, counted from its welcome.
                           _seat.Connected();
                           _seat.Received();
                           ++_returns;
                           Notify([](RoomListener& l) { l.OnReturned(); });
                           return;
                       }
                       if (_welcomed) return malformed();
                       _welcomed = true;
                       _state = State::Connected;
                       _localName = w.playerName;
                   },
                   [&](room::Refused& r) {
                       if (LobbyLeftForSeat(r.reason)) return;
                       bool wasWelcomed = _welcomed;
                       Lost();
                       if (!wasWelcomed) {
                           if (r.reason == RoomReason::MaxCcu) Notify([](RoomListener& l) { l.OnMaxCcuReached(); });
                           else Notify([&r](RoomListener& l) { l.OnFailedToConnect(r.reason); });
                       }
                   },
                   [&](room::RoomList& list) {
                       if (!_welcomed) return malformed();
                       _roomList.clear();
                       for (auto& r : list.rooms)
                           _roomList.push_back({std::move(r.name), r.members, r.capacity, std::move(r.properties)});
                       if (!_inLobby && _state == State::Connected) {
                           _inLobby = true;
                           Notify([](RoomListener& l) { l.OnJoinedLobby(); });
                       }
                       if (_state == State::Disconnected) return;
                       Notify([](RoomListener& l) { l.OnRoomListUpdate(); });
                   },
                   [&](room::RoomListChanged& changes) {
                       if (!_welcomed) return malformed();
                       ApplyRoomListChanges(changes);
                   },
                   [&](room::Joined& j) {
                       if (_state != State::Joining || _hop) return malformed();
                       EnterRoom(j);
                   },
                   [&](room::JoinFailed& f) {
                       if (_state != State::Joining || _hop) return malformed();
                       JoinRequestFailed(f.create, f.reason);
                   },
                   [&](room::Seat& seat) {
                       if (_state != State::Joining || _hop || seat.create != _joinIsCreate) return malformed();
                       FollowSeat(seat);
                   },
                   [&](room::LeftRoom&) {
                       if (_state != State::InRoom) return malformed();
                       ResetRoom();
                       _state = State::Connected;
                       Notify([](RoomListener& l) { l.OnLeftRoom(); });
                   },
                   [&](room::SeatToken& t) {
                       if (_state != State::InRoom || _seat.Trying()) return malformed();
                       _seat.Issued(std::move(t.token), t.keepSeconds);
                   },
                   [&](room::Resumed& r) {
                       if (!_seat.Trying()) return malformed();
                       Returned(r);
                   },
                   [&](room::CallsDelivered& batch) {
                       // Each entry is a room event of its own, as if it had come alone.
                       for (auto& c : batch.calls) {
                           if (_state != State::InRoom) return;
                           if (_running && _roomQueue.empty()) DeliverCall(c.sender, c.method, c.target, c.args);
                           else RoomEvent(room::Encode(room::CallDelivered{c}));
                       }
                   },
               },
               *notice);
}

void RoomClient::JoinRequestFailed(bool create, RoomReason reason)
{
    _state = State::Connected;
    if (create) Notify([reason](RoomListener& l) { l.OnCreateRoomFailed(reason); });
    else Notify([reason](RoomListener& l) { l.OnJoinRoomFailed(reason); });
}

void RoomClient::ApplyRoomListChanges(room::RoomListChanged& changes)
{
    // Applied to the whole list, which stays in name order as the service sends it.
    auto at = [this](const std::string& name) {
        return std::lower_bound(_roomList.begin(), _roomList.end(), name,
                                [](const RoomListing& r, const std::string& n) { return r.name < n; });
    };
    for (const auto& name : changes.removed)
        if (auto it = at(name); it != _roomList.end() && it->name == name) _roomList.erase(it);
    for (auto& r : changes.changed) {
        RoomListing listing{std::move(r.name), r.members, r.capacity, std::move(r.properties)};
        auto it = at(listing.name);
        if (it != _roomList.end() && it->name == listing.name) *it = std::move(listing);
        else _roomList.insert(it, std::move(listing));
    }
    Notify([](RoomListener& l) { l.OnRoomListUpdate(); });
}

void RoomClient::EnterRoom(room::Joined& j)
{
    bool wasInLobby = _inLobby;
    ResetRoom();
    _state = State::InRoom;
    _roomName = j.name;
    _roomCapacity = j.capacity;
    _roomProperties = std::move(j.properties);
    _localNumber = j.localNumber;
    _masterNumber = j.masterNumber;
    for (auto& m : j.members)
        _players.push_back({m.number, std::move(m.name), std::move(m.properties), m.number == _localNumber, m.gameMaster});
    std::sort(_players.begin(), _players.end(), [](auto& a, auto& b) { return a.number < b.number; });
    if (wasInLobby) Notify([](RoomListener& l) { l.OnLeftLobby(); });
    if (j.created && _state == State::InRoom) Notify([](RoomListener& l) { l.OnCreatedRoom(); });
    if (_state == State::InRoom) Notify([](RoomListener& l) { l.OnJoinedRoom(); });
}

// Dispatches at once only if running with an empty queue. If three events still wait after a
// pause, a fourth goes behind them even though _running is on again, so events keep the order they
// came in.
void RoomClient::RoomEvent(std::vector<uint8_t> packet)
{
    if (_running && _roomQueue.empty()) return DispatchRoomEvent(packet);
    // Bounds the memory a long pause can take. Dropping single events would leave the room copy
    // out of step, so the connection is given up instead.
    if (_roomQueue.size() >= 65536) {
        common::Log::Warning("room service sent more room events than a paused client keeps; disconnecting");
        return Lost();
    }
    _roomQueue.push_back(std::move(packet));
}

void RoomClient::DispatchRoomEvent(const std::vector<uint8_t>& packet)
{
    auto malformed = [this] {
        common::Log::Warning("room service sent a malformed room event; disconnecting");
        Lost();
    };
    auto event = common::DecodeOneOf<room::RoomEvent>(packet.data(), packet.size());
    if (!event) return malformed();
    std::visit(common::Handlers{
                   [&](room::CallDelivered& c) { DeliverCall(c.sender, c.method, c.target, c.args); },
                   [&](room::PlayerEntered& e) {
                       room::Member& m = e.member;
                       if (FindPlayer(m.number)) return malformed();
                       RoomPlayer p{m.number, std::move(m.name), std::move(m.properties), false, m.gameMaster};
                       auto at = std::lower_bound(_players.begin(), _players.end(), p.number,
                                                  [](const RoomPlayer& a, int n) { return a.number < n; });
                       RoomPlayer copy = *_players.insert(at, std::move(p));
                       Notify([&copy](RoomListener& l) { l.OnPlayerEntered(copy); });
                   },
                   [&](room::PlayerLeft& e) {
                       auto it = std::find_if(_players.begin(), _players.end(), [&](auto& p) { return p.number == e.number; });
                       if (it == _players.end()) return;
                       RoomPlayer gone = std::move(*it);
                       _players.erase(it);
                       Notify([&gone](RoomListener& l) { l.OnPlayerLeft(gone); });
                   },
                   [&](room::MasterChanged& e) {
                       _masterNumber = e.number;
                       const RoomPlayer* p = FindPlayer(e.number);
                       if (!p) return;
                       RoomPlayer copy = *p;
                       Notify([&copy](RoomListener& l) { l.OnMasterClientSwitched(copy); });
                   },
                   [&](room::RoomPropertiesChanged& e) {
                       for (auto& [k, v] : e.properties) _roomProperties[k] = v;
                       Notify([&e](RoomListener& l) { l.OnRoomPropertiesChanged(e.properties); });
                   },
                   [&](room::PlayerAway& e) {
                       auto it = std::find_if(_players.begin(), _players.end(), [&](auto& p) { return p.number == e.number; });
                       if (it == _players.end() || it->isLocal) return;
                       it->away = e.away;
                       RoomPlayer copy = *it;
                       Notify([&copy](RoomListener& l) { l.OnPlayerAway(copy); });
                   },
                   [&](room::PlayerPropertiesChanged& e) {
                       auto it = std::find_if(_players.begin(), _players.end(), [&](auto& p) { return p.number == e.number; });
                       if (it == _players.end()) return;
                       it->properties = e.properties;
                       RoomPlayer copy = *it;
                       Notify([&](RoomListener& l) { l.OnPlayerPropertiesChanged(copy, e.properties); });
                   },
               },
               *event);
}

}  // namespace engine::net

namespace engine::net {

void RoomClient::SendToService(const std::vector<uint8_t>& bytes, bool reliable)
{
    if (reliable && _welcomed) _seat.Sent(bytes);
    _transport->Send(bytes, reliable);  // nowhere while getting back: sent again on return
}

void RoomClient::BeginReturn()
{
    _transport->Abandon();
    _seat.Dropped(SteadySeconds(), _lobbyReturnWindow);
    if (InRoom()) common::Log::Info("room connection dropped; trying to get back into seat " + std::to_string(_localNumber));
    else common::Log::Info("room service connection dropped in the lobby; connecting again");
    Notify([](RoomListener& l) { l.OnReturning(); });
}

void RoomClient::ServiceReturn()
{
    const double now = SteadySeconds();
    if (_seat.Tries().WindowPassed(now)) {
        common::Log::Warning("room: no way back into the seat within its window");
        return Lost();
    }
    if (_seat.Tries().Due(now))
        _freshTicket.Try(_seat.Tries(), _ticket, [this] { return _transport->Connect(_address); }, [this] { Lost(); });
}

void RoomClient::Returned(const room::Resumed& resumed)
{
    auto unread = _seat.Unread(resumed.received);
    if (!unread) {
        common::Log::Warning("room: the service read more, or less, of ours than this client can tell; leaving");
        return Lost();
    }
    _seat.Tries().Stop();
    ++_returns;
    common::Log::Info("back in seat " + std::to_string(_localNumber) + " after " + std::to_string(_seat.Tries().Tries()) +
                      " tries; " + std::to_string(unread->size()) + " messages sent again");
    for (const auto& bytes : *unread) SendToService(bytes);
    Notify([](RoomListener& l) { l.OnReturned(); });
}

}  // namespace engine::net
