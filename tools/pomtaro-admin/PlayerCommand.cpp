// pomtaro-admin player ID: what the web API holds of one account, as one JSON object, so that
// operators and scripts read the same numbers the game was told.
#include <iostream>

#include <nlohmann/json.hpp>

#include "common/TimeText.h"
#include "server/webapi/store/Store.h"
#include "tools/pomtaro-admin/AdminCommand.h"
#include "tools/pomtaro-admin/WebApiStore.h"

namespace admin {

using namespace server::webapi;

int RunPlayer(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::cerr << "usage: pomtaro-admin player LOGIN_ID\n";
        return 2;
    }
    auto store = OpenWebApiStore(settings);
    UserRecord u;
    switch (store->FindUser(args[0], u)) {
    case StoreStatus::Ok: break;
    case StoreStatus::NotFound: std::cerr << "pomtaro-admin: no such account\n"; return 1;
    default: std::cerr << "pomtaro-admin: the store failed\n"; return 1;
    }
    nlohmann::ordered_json out;
    out["id"] = u.loginId;
    out["nickname"] = u.nickname;
    out["rate"] = u.rate;
    out["kills"] = u.winCount;
    out["deaths"] = u.loseCount;
    out["points"] = u.playerPoint;
    // Every stored battle result is one kill or one own death.
    out["battles"] = uint64_t(u.winCount) + u.loseCount;
    out["chara_type"] = u.charaType;
    out["gm"] = u.gameMaster;
    out["banned_until"] = u.banUntil > 0 ? common::FormatLocalTime(u.banUntil) : "";
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace admin
