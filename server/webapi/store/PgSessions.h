#pragma once
// The PostgreSQL store's sessions, in the database alone so that every node sees every
// session: each under the SHA-256 of its token, with its last-seen time to the second.
#include "server/webapi/store/PgDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class PgResult;

class PgSessions : public virtual SessionStore {
public:
    explicit PgSessions(PgDatabase& db) : _db(db) {}

    StoreStatus OpenSession(const UserRecord& user, int64_t now, int64_t timeout, Session& out) override;
    SessionState TouchSession(const std::string& token, int64_t now, int64_t timeout, Session& out) override;
    void CloseSession(const std::string& token) override;
    void CloseSessionsOf(int32_t uniqueId) override;
    // Each expired session once, whichever node asks.
    std::vector<Session> TakeExpiredSessions(int64_t now, int64_t timeout) override;

protected:
    // The session in a row's first three columns (unique_id, login_id, last_seen) and its state.
    static SessionState ReadSession(const PgResult& r, const std::string& token, int64_t now, int64_t timeout,
                                    Session& out);
    // Marks a live session seen at `now`: at most one write a second, however many requests.
    void MarkSeen(const std::string& hash, Session& session, int64_t now);

private:
    PgDatabase& _db;
};

}  // namespace server::webapi
