#include "server/webapi/LinkedNodes.h"

namespace server::webapi {

namespace {
// Only a signed link request tells a node, but a bound still keeps a confused fleet small.
constexpr size_t kMaxNodes = 256;
}  // namespace

void LinkedNodes::Heard(const std::string& service, common::link::NodeReport report, int64_t now)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_nodes, [&](const auto& n) { return now - n.second.heardAt > kForgetSeconds; });
    auto key = std::make_pair(service, report.address);
    if (_nodes.size() >= kMaxNodes && !_nodes.count(key)) return;
    _nodes[key] = Node{service, std::move(report), now};
}

std::vector<LinkedNodes::Node> LinkedNodes::Live(int64_t now)
{
    std::lock_guard lock(_mutex);
    std::vector<Node> out;
    for (const auto& [key, node] : _nodes)
        if (now - node.heardAt <= kForgetSeconds) out.push_back(node);
    return out;
}

}  // namespace server::webapi
