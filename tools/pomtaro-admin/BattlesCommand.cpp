// pomtaro-admin battles [ACCOUNT]: the recorded battles the room nodes told of, newest first,
// one JSON object a line, so that an operator goes from a report or a suspect to the file.
#include <iostream>

#include <nlohmann/json.hpp>

#include "server/webapi/store/Store.h"
#include "tools/pomtaro-admin/AdminCommand.h"
#include "tools/pomtaro-admin/WebApiStore.h"

namespace admin {

using namespace server::webapi;

namespace {
constexpr int kListed = 1000;
}

int RunBattles(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() > 1) {
        std::cerr << "usage: pomtaro-admin battles [ACCOUNT]\n";
        return 2;
    }
    auto store = OpenWebApiStore(settings);
    for (const BattleRecord& b : store->ListBattles(args.empty() ? "" : args[0], kListed)) {
        nlohmann::ordered_json line;
        line["id"] = b.id;
        line["room"] = b.room;
        line["node"] = b.node;
        line["start"] = b.start;
        line["end"] = b.end == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(b.end);  // null: goes on
        line["members"] = b.members;
        line["file"] = b.file;
        std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
    return 0;
}

}  // namespace admin
