/*
 * Finds the data directory from the settings, refuses it when the database file is absent, and
 * otherwise hands the caller a store of its own.
 */
#include "tools/admin/WebApiStore.h"

#include <filesystem>
#include <stdexcept>

namespace admin {

server::webapi::SqliteStore OpenWebApiStore(const common::Settings& settings)
{
    using server::webapi::SqliteStore;
    const std::string dir = common::DataDir(settings, "server");
    if (!std::filesystem::exists(SqliteStore::DatabaseFile(dir)))
        throw std::runtime_error("no web API database in " + dir +
                                 " (give pomtaro-server's data directory with --data-dir)");
    return SqliteStore(dir, 1);
}

}  // namespace admin
