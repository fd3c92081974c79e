#pragma once
// The single-machine store: one SQLite file in the data directory (SqliteDatabase: WAL, a
// pool of readers, one writer thread that batches commits), shared by its parts.
#include <string>

#include "server/webapi/store/SqliteAccounts.h"
#include "server/webapi/store/SqliteBattles.h"
#include "server/webapi/store/SqliteDatabase.h"
#include "server/webapi/store/SqliteOperators.h"
#include "server/webapi/store/SqliteSessions.h"
#include "server/webapi/store/SqliteTrust.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

// The file, made before the parts that use it and closed after them.
class SqliteStoreFile {
protected:
    SqliteStoreFile(const std::string& dataDir, int readConnections);
    SqliteDatabase _database;
};

class SqliteStore final : private SqliteStoreFile,
                          public Store,
                          public SqliteAccounts,
                          public SqliteSessions,
                          public SqliteTrust,
                          public SqliteOperators,
                          public SqliteBattles {
public:
    // The database file of a data directory.
    static std::string DatabaseFile(const std::string& dataDir);

    // Opens or creates DIR/pomtaro.db. Throws std::runtime_error when it cannot.
    explicit SqliteStore(const std::string& dataDir, int readConnections = 64);

    // Counters for tests and benchmarks.
    long BatchesCommitted() const { return _database.BatchesCommitted(); }
};

}  // namespace server::webapi
