#pragma once
// The lobby directory as one node sees it: the nodes of the fleet under their leases, the
// lobby-visible rooms of every room node, room names claimed uniquely, and the lobby changes
// other nodes made. Reads answer at once from what the node holds of it; writes go out as
// the implementation can. One node's view is used from its own loop only; the directory
// behind it may be shared by many loops (InProcessDirectory) or be a Redis server.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/RoomProtocol.h"

namespace server::directory {

inline constexpr double kLeaseSeconds = 6;
inline constexpr double kRenewSeconds = 2;

struct Node {
    std::string id, service, address, version;  // service: "room" or "chat"
    int ccu = 0, rooms = 0;
};

// A room as the lobby lists it (never its password), and the node that holds it.
struct ListedRoom {
    std::string node, address;
    common::room::RoomInfo info;
};

struct RoomChange {
    std::string version, name;
};

class Directory {
public:
    virtual ~Directory() = default;

    // The node joins (and renews its lease from Tick). wake: called from any thread when
    // changes wait for this node.
    virtual void Join(const Node& self, std::function<void()> wake) = 0;
    // From the node's loop: renews the lease when due with the node's figures now. True when
    // the directory had lost the node (its lease ran out, or Redis restarted): it is
    // registered again, and its rooms must be published again.
    virtual bool Tick(double now, int ccu, int rooms) = 0;
    // Leaves at once: the node's rooms leave every lobby.
    virtual void Leave() = 0;

    // Claims a room name of the version for this node; done(false) when another holds it.
    // done runs on the node's loop, perhaps before Claim returns.
    virtual void Claim(const std::string& version, const std::string& name, std::function<void(bool)> done) = 0;
    // A room of this node added or changed; removed (its name released).
    virtual void Publish(const std::string& version, const common::room::RoomInfo& info) = 0;
    virtual void Withdraw(const std::string& version, const std::string& name) = 0;
    // This node sent a player to `node`: its load counts one more until its own figures come.
    virtual void Placed(const std::string& node) = 0;

    virtual std::vector<Node> Nodes() const = 0;
    // Every node's rooms of the version, in name order.
    virtual std::vector<common::room::RoomInfo> Rooms(const std::string& version) const = 0;
    virtual std::optional<ListedRoom> Find(const std::string& version, const std::string& name) const = 0;
    // Rooms other nodes added, changed or removed since the last call (their nodes' leases
    // running out included).
    virtual std::vector<RoomChange> TakeChanges() = 0;
};

// A room's key among all versions' rooms: a version's rooms sort together, in name order.
inline std::string RoomKeyOf(const std::string& version, const std::string& name) { return version + '\n' + name; }

// The room node a new room goes to: the least-loaded room node of the version (by users,
// then rooms), self when it is as good as any.
const Node* LeastLoaded(const std::vector<Node>& nodes, const Node& self);

}  // namespace server::directory
