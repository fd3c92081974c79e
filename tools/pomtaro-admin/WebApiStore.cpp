#include "tools/pomtaro-admin/WebApiStore.h"

#include "server/webapi/store/StoreUrl.h"

namespace admin {

std::unique_ptr<server::webapi::Store> OpenWebApiStore(const common::Settings& settings)
{
    return server::webapi::OpenStore(settings, true);
}

std::string LatestBattleOf(server::webapi::Store& store, const std::string& loginId)
{
    const auto battles = store.ListBattles(loginId, 1);
    return battles.empty() ? "" : battles.front().id;
}

}  // namespace admin
