#include "server/webapi/store/SqliteOperators.h"

#include <sqlite3.h>

#include "server/webapi/store/SessionTable.h"
#include "server/webapi/store/SqliteConnection.h"

namespace server::webapi {

namespace {
StoreStatus Done(int rc) { return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed; }
}  // namespace

bool SqliteOperators::Prepare(SqliteConnection& c)
{
    return c.Exec(R"(
CREATE TABLE ops_sessions(
  token_hash TEXT PRIMARY KEY,
  unique_id INTEGER NOT NULL,
  login_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  last_seen INTEGER NOT NULL);
CREATE INDEX ops_sessions_seen ON ops_sessions(last_seen);
CREATE TABLE ops_audit(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  at INTEGER NOT NULL,
  who TEXT NOT NULL,
  what TEXT NOT NULL,
  address TEXT NOT NULL);
)");
}

StoreStatus SqliteOperators::OpenOpsSession(const OpsSession& s)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(
            "INSERT INTO ops_sessions(token_hash, unique_id, login_id, created_at, last_seen) VALUES(?, ?, ?, ?, ?)");
        st.Bind(SessionTokenHash(s.token)).Bind(s.uniqueId).Bind(s.loginId).Bind(s.createdAt).Bind(s.lastSeen);
        return Done(st.Step());
    });
}

StoreStatus SqliteOperators::TouchOpsSession(const std::string& token, int64_t now, OpsSession& out)
{
    const std::string hash = SessionTokenHash(token);
    StoreStatus found = StoreStatus::NotFound;
    _db.ReadRows("SELECT unique_id, login_id, created_at, last_seen FROM ops_sessions WHERE token_hash = ?",
                 [&](Statement& st) { st.Bind(hash); },
                 [&](const Statement& st) {
                     out.token = token;
                     out.uniqueId = static_cast<int32_t>(st.Int(0));
                     out.loginId = st.Text(1);
                     out.createdAt = st.Int(2);
                     out.lastSeen = st.Int(3);
                     found = StoreStatus::Ok;
                 });
    if (found != StoreStatus::Ok || out.lastSeen == now) return found;
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("UPDATE ops_sessions SET last_seen = ? WHERE token_hash = ?");
        st.Bind(now).Bind(hash);
        return Done(st.Step());
    });
}

void SqliteOperators::CloseOpsSession(const std::string& token)
{
    const std::string hash = SessionTokenHash(token);
    _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("DELETE FROM ops_sessions WHERE token_hash = ?");
        st.Bind(hash);
        return Done(st.Step());
    });
}

void SqliteOperators::ForgetOpsSessions(int64_t before)
{
    _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("DELETE FROM ops_sessions WHERE last_seen < ?");
        st.Bind(before);
        return Done(st.Step());
    });
}

StoreStatus SqliteOperators::AddAudit(const AuditRecord& r)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("INSERT INTO ops_audit(at, who, what, address) VALUES(?, ?, ?, ?)");
        st.Bind(r.at).Bind(r.who).Bind(r.what).Bind(r.address);
        return Done(st.Step());
    });
}

std::vector<AuditRecord> SqliteOperators::ListAudit(int limit)
{
    std::vector<AuditRecord> out;
    _db.ReadRows("SELECT id, at, who, what, address FROM ops_audit ORDER BY id DESC LIMIT ?",
                 [&](Statement& st) { st.Bind(limit); },
                 [&](const Statement& st) {
                     out.push_back({st.Int(0), st.Text(2), st.Text(3), st.Text(4), st.Int(1)});
                 });
    return out;
}

std::vector<int64_t> SqliteOperators::GameSessionsOf(int32_t uniqueId)
{
    std::vector<int64_t> out;
    _db.ReadRows("SELECT last_seen FROM sessions WHERE unique_id = ? ORDER BY last_seen DESC",
                 [&](Statement& st) { st.Bind(uniqueId); }, [&](const Statement& st) { out.push_back(st.Int(0)); });
    return out;
}

}  // namespace server::webapi
