#include "server/webapi/store/PgSessions.h"

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/SessionTable.h"

namespace server::webapi {

StoreStatus PgSessions::OpenSession(const UserRecord& user, int64_t now, int64_t timeout, Session& out)
{
    Session made;
    made.uniqueId = user.uniqueId;
    made.loginId = user.loginId;
    made.lastSeen = now;
    StoreStatus s = _db.Write(std::to_string(user.uniqueId), [&](PgConnection& c) {
        // The account's row orders two logins of it on two nodes.
        c.Run("SELECT 1 FROM users WHERE unique_id = $1 FOR UPDATE", PgParams().Bind(user.uniqueId));
        PgResult live = c.Run("SELECT 1 FROM sessions WHERE unique_id = $1 AND last_seen >= $2 LIMIT 1",
                              PgParams().Bind(user.uniqueId).Bind(now - timeout));
        if (live.Rows() > 0) return StoreStatus::Exists;
        c.Run("DELETE FROM sessions WHERE last_seen < $1",
              PgParams().Bind(now - timeout * SessionTable::kRememberTimeouts));
        made.token = NewSessionToken();
        c.Run("INSERT INTO sessions(token_hash, unique_id, login_id, last_seen) VALUES($1, $2, $3, $4)",
              PgParams().Bind(SessionTokenHash(made.token)).Bind(user.uniqueId).Bind(user.loginId).Bind(now));
        return StoreStatus::Ok;
    });
    if (s == StoreStatus::Ok) out = made;
    return s;
}

SessionState PgSessions::ReadSession(const PgResult& r, const std::string& token, int64_t now, int64_t timeout,
                                     Session& out)
{
    if (r.Rows() == 0) return SessionState::Unknown;
    out.token = token;
    out.uniqueId = static_cast<int32_t>(r.Int(0, 0));
    out.loginId = r.Text(0, 1);
    out.lastSeen = r.Int(0, 2);
    return now - out.lastSeen > timeout ? SessionState::Expired : SessionState::Live;
}

void PgSessions::MarkSeen(const std::string& hash, Session& session, int64_t now)
{
    if (session.lastSeen >= now) return;
    const int64_t seen = session.lastSeen;
    _db.Write(std::to_string(session.uniqueId),
              "UPDATE sessions SET last_seen = $1 WHERE token_hash = $2 AND last_seen < $1 AND last_seen >= $3",
              PgParams().Bind(now).Bind(hash).Bind(seen), [](PgConnection&, const PgResult&) { return StoreStatus::Ok; });
    session.lastSeen = now;
}

SessionState PgSessions::TouchSession(const std::string& token, int64_t now, int64_t timeout, Session& out)
{
    const std::string hash = SessionTokenHash(token);
    SessionState state = SessionState::Unknown;
    const bool asked = _db.ReadOne("SELECT unique_id, login_id, last_seen FROM sessions WHERE token_hash = $1",
                                   PgParams().Bind(hash),
                                   [&](const PgResult& r) { state = ReadSession(r, token, now, timeout, out); });
    if (!asked) return SessionState::Failed;
    if (state == SessionState::Live) MarkSeen(hash, out, now);
    return state;
}

void PgSessions::CloseSession(const std::string& token)
{
    const std::string hash = SessionTokenHash(token);
    _db.Write(hash, [&](PgConnection& c) {
        c.Run("DELETE FROM sessions WHERE token_hash = $1", PgParams().Bind(hash));
        return StoreStatus::Ok;
    });
}

void PgSessions::CloseSessionsOf(int32_t uniqueId)
{
    _db.Write(std::to_string(uniqueId), [&](PgConnection& c) {
        c.Run("DELETE FROM sessions WHERE unique_id = $1", PgParams().Bind(uniqueId));
        return StoreStatus::Ok;
    });
}

std::vector<Session> PgSessions::TakeExpiredSessions(int64_t now, int64_t timeout)
{
    std::vector<Session> out;
    _db.Write("", [&](PgConnection& c) {
        out.clear();
        PgResult r = c.Run(
            "UPDATE sessions SET expiry_taken = 1 WHERE expiry_taken = 0 AND last_seen < $1 "
            "RETURNING unique_id, login_id, last_seen",
            PgParams().Bind(now - timeout));
        for (int i = 0; i < r.Rows(); ++i) {
            Session s;
            s.uniqueId = static_cast<int32_t>(r.Int(i, 0));
            s.loginId = r.Text(i, 1);
            s.lastSeen = r.Int(i, 2);
            out.push_back(std::move(s));
        }
        return StoreStatus::Ok;
    });
    return out;
}

}  // namespace server::webapi

