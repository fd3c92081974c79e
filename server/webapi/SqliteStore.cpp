#include "server/webapi/SqliteStore.h"

#include <sodium.h>

#include <filesystem>
#include <stdexcept>

#include "server/webapi/SqliteConnection.h"

namespace server::webapi {

namespace {

std::string OpenDataDir(const std::string& dataDir)
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (dataDir.empty()) throw std::runtime_error("the web API needs a data directory (--data-dir)");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    return SqliteStore::DatabaseFile(dataDir);
}

void MakeTables(SqliteConnection& c)
{
    if (!SqliteAccounts::Prepare(c) || !SqliteSessions::Prepare(c) || !SqliteTrust::Prepare(c))
        throw std::runtime_error("cannot create the tables: " + c.Error());
}

}  // namespace

std::string SqliteStore::DatabaseFile(const std::string& dataDir)
{
    return (std::filesystem::path(dataDir) / "pomtaro.db").string();
}

SqliteStoreFile::SqliteStoreFile(const std::string& dataDir, int readConnections)
    : _database(OpenDataDir(dataDir), readConnections, MakeTables)
{
}

SqliteStore::SqliteStore(const std::string& dataDir, int readConnections)
    : SqliteStoreFile(dataDir, readConnections), SqliteAccounts(_database), SqliteSessions(_database), SqliteTrust(_database)
{
}

}  // namespace server::webapi
