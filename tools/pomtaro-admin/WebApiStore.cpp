#include "tools/pomtaro-admin/WebApiStore.h"

#include "server/webapi/store/StoreUrl.h"

namespace admin {

std::unique_ptr<server::webapi::Store> OpenWebApiStore(const common::Settings& settings)
{
    return server::webapi::OpenStore(settings, true);
}

}  // namespace admin
