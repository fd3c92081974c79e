#pragma once
// The directory in Redis, for nodes of many processes and machines. A node keeps a mirror
// of it (the nodes, every room) that its reads answer from, fed by the lobby channel and
// brought up to date every renewal; its writes go out on the node's own loop.
//   pomtaro:dir:nodes            sorted set: node id by the end of its lease (unix ms)
//   pomtaro:dir:node:ID          hash: id, service, address, version, ccu, rooms (EXPIRE: the lease)
//   pomtaro:dir:rooms:ID         hash: version NL name -> the room's lobby record (EXPIRE: the lease)
//   pomtaro:dir:name:VERSION NL NAME   the node holding the name (SET NX EX, renewed with the lease)
//   pomtaro:dir:lobby            channel: rooms published and withdrawn, nodes leaving
// A node that dies stops renewing: its keys expire and the others drop its rooms when its
// lease has passed, with nobody cleaning up after it. After Redis restarts, every node
// registers again and publishes its rooms anew.
#include <map>
#include <memory>

#include "server/directory/Directory.h"
#include "server/directory/RedisClient.h"

namespace server::directory {

class RedisDirectory final : public Directory {
public:
    // On the node's own Redis client (shared with its other fleet parts), which the node
    // starts after Join.
    explicit RedisDirectory(RedisClient& redis);

    void Join(const Node& self, std::function<void()> wake) override;
    bool Tick(double now, int ccu, int rooms) override;
    void Leave() override;
    void Claim(const std::string& version, const std::string& name, std::function<void(bool)> done) override;
    void Publish(const std::string& version, const common::room::RoomInfo& info) override;
    void Withdraw(const std::string& version, const std::string& name) override;
    void Placed(const std::string& node) override;
    std::vector<Node> Nodes() const override;
    std::vector<common::room::RoomInfo> Rooms(const std::string& version) const override;
    std::optional<ListedRoom> Find(const std::string& version, const std::string& name) const override;
    std::vector<RoomChange> TakeChanges() override;

private:
    struct Mirrored {
        std::string version;
        ListedRoom room;
    };

    void Register();
    void Refresh(bool allRooms);
    void LoadRooms(const std::string& node, const std::string& address);
    void OnMessage(const std::string& payload);
    void Put(const std::string& version, ListedRoom room);
    void Drop(const std::string& version, const std::string& name, const std::string& node);
    void DropNode(std::string node);

    RedisClient* _redis;
    Node _self;
    bool _joined = false, _everReady = false, _lost = false;
    double _nextRenew = 0, _graceUntil = 0;
    int _renewals = 0;
    std::map<std::string, Node> _nodes;
    std::map<std::string, Mirrored> _rooms;  // every node's, by version NL name
    std::map<std::string, std::pair<std::string, common::room::RoomInfo>> _own;  // this node's
    std::vector<RoomChange> _changes;
};

}  // namespace server::directory
