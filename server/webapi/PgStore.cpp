#include "server/webapi/PgStore.h"

#include "server/webapi/PgSchema.h"

namespace server::webapi {

PgStoreDatabase::PgStoreDatabase(const std::string& url, int connections) : _database(url, connections, MigratePg) {}

PgStore::PgStore(const std::string& url, int connections)
    : PgStoreDatabase(url, connections), PgAccounts(_database), PgSessions(_database), PgTrust(_database)
{
}

}  // namespace server::webapi
