#pragma once
// The shared store of record: PostgreSQL (store_url), for web API nodes on several machines.
// Its parts share one PgDatabase (a pool of connections, batched writes).
#include <string>

#include "server/webapi/store/PgAccounts.h"
#include "server/webapi/store/PgBattles.h"
#include "server/webapi/store/PgDatabase.h"
#include "server/webapi/store/PgOperators.h"
#include "server/webapi/store/PgSessions.h"
#include "server/webapi/store/PgTrust.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

// The database, made (and migrated) before the parts that use it and closed after them.
class PgStoreDatabase {
protected:
    PgStoreDatabase(const std::string& url, int connections);
    PgDatabase _database;
};

class PgStore final : private PgStoreDatabase,
                      public Store,
                      public PgAccounts,
                      public PgSessions,
                      public PgTrust,
                      public PgOperators,
                      public PgBattles {
public:
    // Connects to the URL and migrates the schema. Throws std::runtime_error when it cannot.
    PgStore(const std::string& url, int connections);

    // The session and its account in one statement.
    SessionState TouchSessionAndUser(const std::string& token, int64_t now, int64_t timeout, Session& session,
                                     UserRecord& user, StoreStatus& account) override;

    // Asks the server: a node idle while its store went away still tells the truth.
    bool Answers() override;

    bool Reachable() const { return _database.Reachable(); }
    long BatchesCommitted() const { return _database.BatchesCommitted(); }
};

}  // namespace server::webapi
