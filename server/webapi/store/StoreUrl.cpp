#include "server/webapi/store/StoreUrl.h"

#include <filesystem>
#include <stdexcept>

#include "server/webapi/store/PgStore.h"
#include "server/webapi/store/SqliteStore.h"

namespace server::webapi {

bool IsPostgresUrl(const std::string& url)
{
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir, int connections, bool mustExist)
{
    if (IsPostgresUrl(url)) return std::make_unique<PgStore>(url, connections);
    if (!url.empty()) throw std::runtime_error("store_url is neither empty nor a postgresql:// URL");
    if (mustExist && !std::filesystem::exists(SqliteStore::DatabaseFile(dataDir)))
        throw std::runtime_error("no web API database in " + dataDir +
                                 " (give pomtaro-server's data directory with --data-dir)");
    return std::make_unique<SqliteStore>(dataDir, mustExist ? 1 : 64);
}

std::unique_ptr<Store> OpenStore(const common::Settings& settings, bool mustExist)
{
    return OpenStore(settings.Get(common::setting::store_url), common::DataDir(settings, "server"),
                     settings.Get(common::setting::store_connections), mustExist);
}

}  // namespace server::webapi
