#pragma once
// The room-service client library: connect, the default lobby and its room list, create
// and enter rooms, member and room properties, and remote calls checked against the call
// table on the way out and again on receipt. Nothing happens between Service() calls; the
// engine's RoomConnection pumps it once per frame, tools may pump it themselves.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/RoomProtocol.h"
#include "engine/net/FreshTicket.h"
#include "engine/net/SeatReturn.h"
#include "engine/net/Transport.h"

namespace engine::net {

using common::PropertyMap;
using RoomReason = common::room::Reason;

struct RoomPlayer {
    int16_t number = 0;
    std::string name;
    PropertyMap properties;
    bool isLocal = false;
    bool gameMaster = false;  // the room service's word, from the member's login
    bool away = false;        // its connection dropped; the room keeps its seat meanwhile
};

struct RoomListing {
    std::string name;
    int members = 0, capacity = 0;
    PropertyMap properties;  // the lobby-visible ones
};

// Callbacks arrive from inside Service(), on the pumping thread.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}  // entering a room, or losing the connection from the lobby
    virtual void OnRoomListUpdate() {}
    virtual void OnFailedToConnect(RoomReason) {}  // never connected
    virtual void OnMaxCcuReached() {}
    virtual void OnDisconnected() {}  // an established connection ended, from either side
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(RoomReason) {}
    virtual void OnJoinRoomFailed(RoomReason) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEntered(const RoomPlayer&) {}
    virtual void OnPlayerLeft(const RoomPlayer&) {}
    virtual void OnMasterClientSwitched(const RoomPlayer&) {}
    virtual void OnRoomPropertiesChanged(const PropertyMap&) {}
    virtual void OnPlayerPropertiesChanged(const RoomPlayer&, const PropertyMap&) {}
    virtual void OnPlayerAway(const RoomPlayer&) {}  // went away, or came back (RoomPlayer::away)
    // The connection dropped in a room: the client tries to get back into its seat; either
    // it is back (the room goes on, with what it missed delivered in order) or, past the
    // seat's window or refused, OnDisconnected follows as for any lost connection.
    virtual void OnReturning() {}
    virtual void OnReturned() {}
};

class RoomClient {
public:
    enum class State { Disconnected, Connecting, Connected, Joining, InRoom };
    // A received (or locally run) call, already checked against the table.
    using CallReceiver = std::function<void(const common::RemoteCall&, const common::ValueList&)>;

    // Without a transport the client has no network.
    explicit RoomClient(std::unique_ptr<Transport> transport);
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Starts connecting; the client enters the default lobby by itself. False when already
    // connected or connecting, or when the address is unusable.
    bool Connect(const std::string& address, const std::string& appId, const std::string& version,
                 const std::string& ticket);
    // Another connection for the connects that follow (a recorded room's, for one); only
    // while disconnected.
    bool UseTransport(std::unique_ptr<Transport> transport);
    // Closes at once; OnDisconnected follows in the next Service() if it had connected.
    void Disconnect();

    // A room on this device alone, with no service: the local member is number 1 and its
    // own master client, and calls to all, to the master and to oneself run here at once,
    // as they do for the sender in a real room; nothing is sent. OnCreatedRoom and
    // OnJoinedRoom follow in the next Service(). False unless disconnected.
    bool StartOfflineRoom(const std::string& name);
    bool IsOffline() const { return _offline; }

    bool CreateRoom(const std::string& name, int capacity, const PropertyMap& properties,
                    const std::vector<std::string>& lobbyKeys, const std::string& password);
    bool JoinRoom(const std::string& name, const std::string& password);
    bool LeaveRoom();

    // The local member exists from construction; its properties travel with the next
    // connect and every join, and are pushed at once while connected.
    void SetLocalPlayerName(const std::string& name)
    {
        _localName = name;
        if (_offline) _players.front().name = name;
    }
    const std::string& LocalPlayerName() const { return _localName; }
    void SetLocalPlayerProperties(const PropertyMap& properties);
    const PropertyMap& LocalPlayerProperties() const { return _localProperties; }
    bool SetRoomProperties(const PropertyMap& properties);

    // A call, to its table target (targetPlayer for Player): Send(rpc::Shoot{...}). Refused
    // (false, logged) unless the table allows it from this member. Target All also runs here
    // at once, as do MasterClient on the master and Player addressed to oneself.
    template <class Call> bool Send(const Call& call, int16_t targetPlayer = -1)
    {
        return CallAt(Call::kIndex, Call::kTarget, common::rpc::Values(call), targetPlayer);
    }
    // The same by method name and values, for tools and tests.
    bool Call(std::string_view method, common::CallTarget target, const common::ValueList& args,
              int16_t targetPlayer = -1);
    bool CallAt(int index, common::CallTarget target, const common::ValueList& args, int16_t targetPlayer = -1);
    // Runs a call here as if delivered now, from the sender of the delivery under way (none
    // outside one): the checks of a received call, then the receiver. By its table index.
    void ReceiveAt(int index, common::CallTarget target, const common::ValueList& args)
    {
        DeliverCall(_currentSender, index, target, args);
    }
    void SetCallReceiver(CallReceiver receiver) { _receiver = std::move(receiver); }
    // The stamped sender of the call being delivered; -1 outside a delivery.
    int16_t CurrentCallSender() const { return _currentSender; }

    // While paused, room events (calls, members, properties) wait in order.
    void SetMessageQueueRunning(bool running) { _running = running; }
    bool IsMessageQueueRunning() const { return _running; }

    // Network I/O and dispatch. timeoutMs > 0 waits for traffic (tools); the engine uses 0.
    void Service(int timeoutMs = 0);

    void AddListener(RoomListener* listener);
    void RemoveListener(RoomListener* listener);

    State GetState() const { return _state; }
    // The room node this client is connected (or connecting) to: the lobby's, or its room's.
    const std::string& ServerAddress() const { return _address; }
    bool IsConnected() const { return _state == State::Connected || _state == State::Joining || _state == State::InRoom; }
    bool InLobby() const { return _inLobby; }
    bool InRoom() const { return _state == State::InRoom; }
    const std::vector<RoomListing>& RoomList() const { return _roomList; }
    const std::string& RoomName() const { return _roomName; }
    int RoomCapacity() const { return _roomCapacity; }
    const PropertyMap& RoomProperties() const { return _roomProperties; }
    const std::vector<RoomPlayer>& Players() const { return _players; }  // in number order
    const RoomPlayer* FindPlayer(int number) const;
    // Whether the room service marks this member's login as a game master.
    bool IsGameMaster(int number) const;
    int16_t LocalNumber() const { return InRoom() ? _localNumber : -1; }
    int16_t MasterNumber() const { return InRoom() ? _masterNumber : -1; }
    bool IsMasterClient() const { return InRoom() && _localNumber == _masterNumber; }
    uint64_t DroppedCalls() const { return _droppedCalls; }
    // How long a connection dropped in the lobby is tried again (0, the default: not at all);
    // in a room, the service's seat window holds.
    void SetLobbyReturnWindow(double seconds) { _lobbyReturnWindow = seconds; }
    // Trying to get back after a drop (into the seat, InRoom meanwhile; or into the lobby).
    bool IsReturning() const { return _seat.Trying(); }
    // Where each try to get back gets a fresh ticket (the first may have expired meanwhile).
    void SetTicketSource(FreshTicket::Source source) { _freshTicket.SetSource(std::move(source)); }
    int Returns() const { return _returns; }  // times it came back into its seat

private:
    void OnEvent(const Transport::Event& e);
    void OnPacket(const uint8_t* data, size_t size);
    // Runs a room event now, or queues it while paused or behind others.
    void RoomEvent(std::vector<uint8_t> packet);
    void DispatchRoomEvent(const std::vector<uint8_t>& packet);
    void ApplyRoomListChanges(common::room::RoomListChanged& changes);
    // The room is on another node (RoomSeatHop.cpp): a second connection there shows the
    // seat and asks again; once in, it becomes the client's only connection.
    void FollowSeat(const common::room::Seat& seat);
    void OnHopEvent(const Transport::Event& e);
    void OnHopPacket(const uint8_t* data, size_t size);
    void FailHop(RoomReason reason);
    // The lobby's node let the session go because the seat's node took it over: the move
    // goes on. False for any other end of the lobby connection.
    bool LobbyLeftForSeat(RoomReason reason);
    void TakeHopConnection();
    void EndHop();
    void JoinRequestFailed(bool create, RoomReason reason);
    void EnterRoom(common::room::Joined& joined);
    void DeliverCall(int16_t sender, int method, common::CallTarget target, const common::ValueList& args);
    void ResetRoom();
    void Lost();
    // Reliable and ordered unless the call table says otherwise; counted for a return.
    void SendToService(const std::vector<uint8_t>& bytes, bool reliable = true);
    void BeginReturn();
    void ServiceReturn();
    void Returned(const common::room::Resumed& resumed);
    void EndOffline();
    template <class F> void Notify(F&& f);

    std::unique_ptr<Transport> _transport;
    struct Hop {
        std::unique_ptr<Transport> transport;
        std::string token, address;
        bool welcomed = false;
        uint32_t received = 0;  // reliable messages of the seat's node, for a later return there
        bool lobbyGone = false;  // the lobby's connection ended: this one is all there is
        bool done = false;  // closed: dropped when its Service() has returned
    };
    std::unique_ptr<Hop> _hop;
    std::vector<uint8_t> _joinRequest;  // the create or join under way, for its seat's node
    State _state = State::Disconnected;
    bool _inLobby = false;
    bool _welcomed = false;
    bool _disconnectPending = false;  // a local Disconnect() owes OnDisconnected
    bool _leftLobbyPending = false;   // ... and OnLeftLobby before it
    bool _joinIsCreate = false;
    bool _offline = false;
    bool _offlineJoinPending = false;  // owes OnCreatedRoom and OnJoinedRoom
    bool _offlineLeftPending = false;  // owes OnLeftRoom
    std::string _address, _appId, _version, _ticket;
    SeatReturn _seat;
    FreshTicket _freshTicket;
    double _lobbyReturnWindow = 0;
    int _returns = 0;

    std::string _localName;
    PropertyMap _localProperties;

    std::vector<RoomListing> _roomList;
    std::string _roomName;
    int _roomCapacity = 0;
    PropertyMap _roomProperties;
    std::vector<RoomPlayer> _players;
    int16_t _localNumber = -1, _masterNumber = -1;

    bool _running = true;
    std::deque<std::vector<uint8_t>> _roomQueue;
    CallReceiver _receiver;
    int16_t _currentSender = -1;
    uint64_t _droppedCalls = 0;
    std::set<int> _loggedSenders;

    std::vector<RoomListener*> _listeners;
};

}  // namespace engine::net
