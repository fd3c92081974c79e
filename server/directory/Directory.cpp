#include "server/directory/Directory.h"

#include <tuple>

namespace server::directory {

const Node* LeastLoaded(const std::vector<Node>& nodes, const Node& self)
{
    const Node* best = &self;
    auto load = [](const Node& n) { return std::make_tuple(n.ccu, n.rooms); };
    for (const Node& n : nodes)
        if (n.service == "room" && n.version == self.version && n.id != self.id && !n.address.empty() &&
            load(n) < load(*best))
            best = &n;
    return best;
}

}  // namespace server::directory
