#pragma once
// A node that lists itself in the fleet's directory and holds no rooms (a chat node), so
// that operators see it: it joins when it listens, renews its lease with its users from its
// loop, and leaves when it stops.
#include <memory>
#include <string>

#include "common/Settings.h"
#include "server/directory/Directory.h"
#include "server/directory/RedisClient.h"

namespace server::directory {

class NodeLease {
public:
    // On the node's own Redis client, which its owner starts after Join.
    NodeLease(RedisClient& redis, const common::Settings& settings, std::string service);
    ~NodeLease();
    void Join(int port);
    void Tick(double now, int ccu);
    void Leave();
    // When Tick is next due (infinity once left).
    double NextTick() const { return _due; }

private:
    std::unique_ptr<Directory> _directory;
    Node _self;
    double _due;
};

}  // namespace server::directory
