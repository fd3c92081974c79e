#pragma once
// The real-time nodes linked to this web API node, as each last told its figures over the
// link: kept in memory, a node that stopped telling drops out after a few seconds.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/ServiceLink.h"

namespace server::webapi {

class LinkedNodes {
public:
    static constexpr int64_t kForgetSeconds = 10;

    struct Node {
        std::string service;  // "room" or "chat"
        common::link::NodeReport report;
        int64_t heardAt = 0;  // unix seconds
    };

    void Heard(const std::string& service, common::link::NodeReport report, int64_t now);
    // The nodes heard within kForgetSeconds, by service and address.
    std::vector<Node> Live(int64_t now);

private:
    std::mutex _mutex;
    std::map<std::pair<std::string, std::string>, Node> _nodes;
};

}  // namespace server::webapi
