#pragma once
// The SQLite store's sessions. Requests are answered from the table in memory; the store
// keeps each session under the SHA-256 of its token (the token itself is a password) with its
// last-seen time, so that a restarted web API still knows the players who were logged in and
// their battle results are not refused as from strangers.
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/webapi/store/SessionTable.h"
#include "server/webapi/store/SqliteDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class SqliteSessions : public virtual SessionStore {
public:
    explicit SqliteSessions(SqliteDatabase& db) : _db(db) {}

    static bool Prepare(SqliteConnection& c);

    StoreStatus OpenSession(const UserRecord& user, int64_t now, int64_t timeout, Session& out) override;
    SessionState TouchSession(const std::string& token, int64_t now, int64_t timeout, Session& out) override;
    void CloseSession(const std::string& token) override;
    void CloseSessionsOf(int32_t uniqueId) override;
    std::vector<Session> TakeExpiredSessions(int64_t now, int64_t timeout) override;

private:
    bool RestoreSession(const std::string& token);
    void SaveLastSeen(const std::string& token, int64_t now);

    SqliteDatabase& _db;
    SessionTable _sessions;
    struct SavedSession {
        int32_t uniqueId = 0;
        int64_t lastSeen = 0;  // as the store has it
    };
    std::mutex _savedMutex;
    std::unordered_map<std::string, SavedSession> _saved;  // by token
    int64_t _lastSavedPrune = 0;
};

}  // namespace server::webapi
