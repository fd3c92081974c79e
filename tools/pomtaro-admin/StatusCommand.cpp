// pomtaro-admin status: the fleet's nodes as the directory holds them now (those whose lease
// runs), as one JSON object, so that operators and scripts read what placement reads.
#include <iostream>

#include <nlohmann/json.hpp>

#include "server/directory/FleetNodes.h"
#include "tools/pomtaro-admin/AdminCommand.h"

namespace admin {

namespace {
constexpr double kAskSeconds = 5;
}

int RunStatus(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::cerr << "usage: pomtaro-admin [--directory URL] status\n";
        return 2;
    }
    const auto fleet = server::directory::ReadFleetNodesNow(settings, kAskSeconds);
    if (!fleet.configured) {
        // The in-process directory lives and dies with its process: there is nothing to read.
        std::cerr << "pomtaro-admin: status reads the fleet's directory: give --directory URL (setting "
                     "directory_url)\n";
        return 2;
    }
    if (!fleet.answered) {
        std::cerr << "pomtaro-admin: the directory did not answer\n";  // its URL may hold a password
        return 1;
    }
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (const auto& n : fleet.nodes)
        nodes.push_back({{"id", n.id}, {"service", n.service}, {"address", n.address}, {"version", n.version},
                         {"ccu", n.ccu}, {"rooms", n.rooms}});
    nlohmann::ordered_json out;
    out["nodes"] = std::move(nodes);
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace admin
