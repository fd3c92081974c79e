#include "server/webapi/store/PgStore.h"

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgSchema.h"
#include "server/webapi/store/SessionTable.h"

namespace server::webapi {

PgStoreDatabase::PgStoreDatabase(const std::string& url, int connections) : _database(url, connections, MigratePg) {}

PgStore::PgStore(const std::string& url, int connections)
    : PgStoreDatabase(url, connections), PgAccounts(_database), PgSessions(_database), PgTrust(_database),
      PgOperators(_database),
      PgBattles(_database)
{
}

SessionState PgStore::TouchSessionAndUser(const std::string& token, int64_t now, int64_t timeout, Session& session,
                                          UserRecord& user, StoreStatus& account)
{
    const std::string hash = SessionTokenHash(token);
    SessionState state = SessionState::Unknown;
    const bool asked = _database.ReadOne(kSessionAndUserSql, PgParams().Bind(hash), [&](const PgResult& r) {
        state = ReadSession(r, token, now, timeout, session);
        if (state == SessionState::Live) account = ReadUser(r, 0, 3, user) ? StoreStatus::Ok : StoreStatus::NotFound;
    });
    if (!asked) return SessionState::Failed;
    if (state == SessionState::Live) MarkSeen(hash, session, now);
    return state;
}

bool PgStore::Answers()
{
    return _database.Read([](PgConnection& c) { c.Run("SELECT 1"); });
}

}  // namespace server::webapi
