#pragma once
// pomtaro-server room: lobby, rooms, member properties and the relay of remote calls, on
// one ENet host and one event loop. Clients of different versions never see each other.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ReliableLog.h"
#include "common/RoomProtocol.h"
#include "common/Settings.h"
#include "server/Service.h"
#include "server/directory/Directory.h"
#include "server/realtime/BattleRecorder.h"
#include "server/directory/RedisClient.h"
#include "server/realtime/DeliveryBatches.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/KeptSeats.h"
#include "server/realtime/KillWitness.h"
#include "server/realtime/LobbyDirectory.h"
#include "server/realtime/NodeReports.h"
#include "server/realtime/PasswordGuesses.h"
#include "server/realtime/RealtimeFigures.h"
#include "server/realtime/TicketedSessions.h"
#include "server/realtime/TokenBucket.h"

namespace server {

class RoomService : public Service, private EnetServerHost::Listener {
public:
    // directory: the lobby this node shares with others; none: Redis when directory_url is
    // set, else a directory of its own.
    explicit RoomService(const common::Settings& settings, std::unique_ptr<directory::Directory> directory = nullptr);
    const char* Name() const override { return "room"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override;

    // Counters; safe to read from any thread.
    struct Stats {
        uint64_t relayed = 0;     // calls accepted
        uint64_t deliveries = 0;  // calls queued to members
        uint64_t dropped = 0;     // calls refused by the table or the rate limit
        uint64_t flooded = 0;
        uint64_t datagramsSent = 0, datagramsReceived = 0;
    };
    Stats GetStats() const;

private:
    struct Room;
    struct Client {
        PeerId peer = 0;
        bool welcomed = false;
        std::string name;  // the ticket's login ID
        bool gameMaster = false;
        int64_t ticketExpiry = 0;
        std::string version;
        common::PropertyMap properties;
        Room* room = nullptr;
        int16_t number = 0;
        KillWitness::Life life;  // as its own calls told, since it entered
        TokenBucket calls;
        TokenBucket requests;  // everything but calls: rooms, properties
        bool refusalLogged = false;
        bool away = false;             // its connection dropped; the seat waits for it
        common::ReliableLog toMember;  // what the service sent it
        uint32_t fromMember = 0;       // reliable messages the service read from it
        std::string seatToken;  // shown for the next create or join here
    };
    struct Room {
        std::string key, name, version, password;
        int capacity = 0;
        common::PropertyMap properties;
        std::vector<std::string> lobbyKeys;
        int nextNumber = 1;
        int16_t master = 0;
        std::vector<Client*> members;  // in number order
        std::set<std::string> kicked;  // login IDs the master kicked out: they may not return
        BattleRecorder::Battle* battle = nullptr;  // its recording, with recording on
    };

    void OnConnected(PeerId peer) override;
    void OnDisconnected(PeerId peer, bool goodbye) override;
    void OnReceived(PeerId peer, const uint8_t* data, size_t size) override;
    void OnTick(double now) override;
    double NextTimer() const override;

    void HandleGreeting(Client& c, const uint8_t* data, size_t size);  // a Hello or a Resume
    void HandleHello(Client& c, const uint8_t* data, size_t size);
    // One per request a welcomed client may send (common::room::Request).
    void Handle(Client& c, common::room::CreateRoom& req);
    void Handle(Client& c, common::room::JoinRoom& req);
    void Handle(Client& c, common::room::LeaveRoom& req);
    void Handle(Client& c, common::room::SetPlayerProperties& req);
    void Handle(Client& c, common::room::SetRoomProperties& req);
    void Handle(Client& c, common::room::CallRequest& req);
    void Handle(Client& c, common::room::TakeSeat& req);
    // What the relay sees of a battle: deaths (with the killer the victim's device names),
    // shots, places and respawns. A death is witnessed once per life.
    void Witness(Client& c, int method, const common::ValueList& args);
    // The master's kick is the service's to carry out, whatever the kicked device does.
    void CarryOutKick(const Client& master, int method, const common::ValueList& args);
    void DropRevoked(Client& c);
    // Its figures and rooms for the operators, every few seconds.
    void ReportNode(double now);
    void Deliver(const std::vector<uint8_t>& entry, bool reliable, const std::vector<Client*>& to);

    static EnetServerHost::Refusal RefusalFor(common::room::Reason reason);
    void Refuse(Client& c, common::room::Reason reason);
    void CreateHere(Client& c, common::room::CreateRoom& req);
    // The account's newer session (here or on another node) takes over from this one.
    void Replace(PeerId older);
    void Enter(Client& c, Room& room, bool created);
    // The directory's side of the rooms (RoomDirectory.cpp): placement, seats, the lobby
    // across nodes and this node's lease.
    void JoinDirectory(int port);
    void LeaveDirectory();
    void DirectoryTick(double now);
    // Whether the create goes to another node: then the client has its seat there.
    bool PlacedElsewhere(Client& c, const std::string& name);
    // The join's room is on another node: the client has its seat there.
    bool SeatedElsewhere(Client& c, const std::string& name);
    // None when the client showed no seat; else whether its seat is for this room.
    std::optional<bool> SeatHolds(Client& c, const std::string& name);
    void SendSeat(Client& c, bool create, const std::string& name, const std::string& address, int16_t number);
    // A room's lobby record changed (or the room is gone, having no members).
    void ListChanged(const Room& r);
    void RemoveFromRoom(Client& c, common::recording::LeaveReason why = common::recording::LeaveReason::Left);
    void SendToRoom(Room& room, const std::vector<uint8_t>& bytes, const Client* except = nullptr);
    void PushLobbyTo(Client& c);
    static common::room::RoomInfo InfoOf(const Room& r);
    std::vector<common::room::RoomInfo> RoomsOf(const std::string& version) const;
    std::optional<common::room::RoomInfo> RoomOf(const std::string& version, const std::string& name) const;
    void Drop(Client& c, const char* why);
    // Kept seats (RoomSeats.cpp): a member whose connection dropped stays in its room, away.
    bool KeepSeat(Client& c);
    void HandleResume(Client& c, const uint8_t* data, size_t size);
    void GiveUpKeptSeats(const std::string& account);
    // A ban or a logout that voids a kept seat's ticket gives the seat up at once.
    void GiveUpRevokedSeats(const std::string& account);
    void ExpireSeats(double now);
    static Client* PresentMember(const Room& r);  // the lowest-numbered member not away
    void StampLoginId(Client& c);
    static std::string RoomKey(const std::string& version, const std::string& name);

    const common::Settings _settings;
    EnetServerHost _net;
    EnetServerHost::Options _hostOptions;
    double _callRate = 0;
    TicketedSessions _sessions;
    KillWitness _kills;
    PasswordGuesses _guesses;
    DeliveryBatches _batches;
    KeptSeats _seats;

    std::unordered_map<PeerId, std::unique_ptr<Client>> _clients;
    std::map<std::string, std::unique_ptr<Room>> _rooms;
    std::unique_ptr<directory::Directory> _directory;
    directory::Node _self;
    double _directoryDue = 0;
    LobbyDirectory _lobby;
    std::atomic<uint64_t> _relayed{0}, _deliveries{0}, _dropped{0}, _flooded{0};
    int _inRooms = 0;  // members of any room
    int _away = 0;     // of them, away
    std::vector<PeerId> _vacated;  // away members that left: their entries go at the next tick
    RealtimeFigures _figures;
    NodeReports _reports;
    BattleRecorder _recorder;
    std::unique_ptr<RedisClient> _redis;  // with directory_url: what the room nodes share
};

}  // namespace server
