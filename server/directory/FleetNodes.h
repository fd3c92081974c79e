#pragma once
// The nodes whose leases run in the directory's Redis now, read once: for a node's view of
// the fleet and for pomtaro-admin status.
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include "common/Settings.h"
#include "server/directory/Directory.h"
#include "server/directory/RedisClient.h"

namespace server::directory {

// A HGETALL answer as field -> value (empty for anything else).
std::map<std::string, std::string> HashOf(const RedisReply& reply);

// done: the nodes in id order, or none when Redis could not be asked. Runs on the client's loop.
void ReadFleetNodes(RedisClient& redis, std::function<void(std::optional<std::vector<Node>>)> done);

// The fleet's nodes as the directory the settings name holds them now, asked on a loop of the
// caller's own for at most `seconds`: for pomtaro-admin status and the operators' console.
struct FleetReading {
    bool configured = false;  // directory_url is set
    bool answered = false;
    std::vector<Node> nodes;
};
FleetReading ReadFleetNodesNow(const common::Settings& settings, double seconds);

}  // namespace server::directory
