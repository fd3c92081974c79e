#include "server/webapi/store/SqliteStore.h"

#include <sodium.h>
#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/StoreSchema.h"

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

// Each entry is one schema version (PRAGMA user_version); a new one goes at the end and an
// old one never changes. Version 1 is what the stores made before versions held, so it
// only adds what such a store may lack.
bool (*const kMigrations[])(SqliteConnection&) = {
    [](SqliteConnection& c) {
        return SqliteAccounts::Prepare(c) && SqliteSessions::Prepare(c) && SqliteTrust::Prepare(c);
    },
    SqliteTrust::PrepareClaims,
    SqliteOperators::Prepare,
    SqliteBattles::Prepare,
};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

int SchemaVersion(SqliteConnection& c)
{
    auto st = c.Prepare("PRAGMA user_version");
    return st.Step() == SQLITE_ROW ? static_cast<int>(st.Int(0)) : 0;
}

void Migrate(SqliteConnection& c)
{
    if (!c.Exec("BEGIN IMMEDIATE")) throw std::runtime_error("cannot open the store: " + c.Error());
    const int found = SchemaVersion(c);
    try {
        RefuseNewerStore(found, kSchemaVersion);
    } catch (...) {
        c.Exec("ROLLBACK");
        throw;
    }
    for (int v = found + 1; v <= kSchemaVersion; ++v) {
        const std::string mark = "PRAGMA user_version = " + std::to_string(v);
        if (!kMigrations[v - 1](c) || !c.Exec(mark.c_str())) {
            const std::string error = c.Error();
            c.Exec("ROLLBACK");
            throw std::runtime_error("cannot migrate the store to version " + std::to_string(v) + ": " + error);
        }
    }
    if (!c.Exec("COMMIT")) throw std::runtime_error("cannot migrate the store: " + c.Error());
}

}  // namespace

std::string SqliteStore::DatabaseFile(const std::string& dataDir)
{
    return (std::filesystem::path(dataDir) / "pomtaro.db").string();
}

SqliteStoreFile::SqliteStoreFile(const std::string& dataDir, int readConnections)
    : _database(OpenDataDir(dataDir), readConnections, Migrate)
{
}

SqliteStore::SqliteStore(const std::string& dataDir, int readConnections)
    : SqliteStoreFile(dataDir, readConnections),
      SqliteAccounts(_database),
      SqliteSessions(_database),
      SqliteTrust(_database),
      SqliteBattles(_database),
      SqliteOperators(_database)
{
}

}  // namespace server::webapi
