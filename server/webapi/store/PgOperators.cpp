#include "server/webapi/store/PgOperators.h"

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/SessionTable.h"

namespace server::webapi {

StoreStatus PgOperators::OpenOpsSession(const OpsSession& s)
{
    return _db.Write(s.loginId, [&](PgConnection& c) {
        c.Run("INSERT INTO ops_sessions(token_hash, unique_id, login_id, created_at, last_seen) "
              "VALUES($1, $2, $3, $4, $5)",
              PgParams().Bind(SessionTokenHash(s.token)).Bind(s.uniqueId).Bind(s.loginId).Bind(s.createdAt).Bind(
                  s.lastSeen));
        return StoreStatus::Ok;
    });
}

StoreStatus PgOperators::TouchOpsSession(const std::string& token, int64_t now, OpsSession& out)
{
    const std::string hash = SessionTokenHash(token);
    StoreStatus found = StoreStatus::NotFound;
    const bool asked = _db.Read([&](PgConnection& c) {
        PgResult r = c.Run("SELECT unique_id, login_id, created_at, last_seen FROM ops_sessions WHERE token_hash = $1",
                           PgParams().Bind(hash));
        if (r.Rows() == 0) return;
        out.token = token;
        out.uniqueId = static_cast<int32_t>(r.Int(0, 0));
        out.loginId = r.Text(0, 1);
        out.createdAt = r.Int(0, 2);
        out.lastSeen = r.Int(0, 3);
        found = StoreStatus::Ok;
    });
    if (!asked) return StoreStatus::Failed;
    if (found != StoreStatus::Ok || out.lastSeen >= now) return found;
    return _db.Write(out.loginId, [&](PgConnection& c) {
        c.Run("UPDATE ops_sessions SET last_seen = $1 WHERE token_hash = $2", PgParams().Bind(now).Bind(hash));
        return StoreStatus::Ok;
    });
}

void PgOperators::CloseOpsSession(const std::string& token)
{
    const std::string hash = SessionTokenHash(token);
    _db.Write("", [&](PgConnection& c) {
        c.Run("DELETE FROM ops_sessions WHERE token_hash = $1", PgParams().Bind(hash));
        return StoreStatus::Ok;
    });
}

void PgOperators::ForgetOpsSessions(int64_t before)
{
    _db.Write("", [&](PgConnection& c) {
        c.Run("DELETE FROM ops_sessions WHERE last_seen < $1", PgParams().Bind(before));
        return StoreStatus::Ok;
    });
}

StoreStatus PgOperators::AddAudit(const AuditRecord& r)
{
    return _db.Write(r.who, [&](PgConnection& c) {
        c.Run("INSERT INTO ops_audit(at, who, what, address) VALUES($1, $2, $3, $4)",
              PgParams().Bind(r.at).Bind(r.who).Bind(r.what).Bind(r.address));
        return StoreStatus::Ok;
    });
}

std::vector<AuditRecord> PgOperators::ListAudit(int limit)
{
    std::vector<AuditRecord> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run("SELECT id, at, who, what, address FROM ops_audit ORDER BY id DESC LIMIT $1",
                           PgParams().Bind(limit));
        for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Int(i, 0), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), r.Int(i, 1)});
    });
    return out;
}

std::vector<int64_t> PgOperators::GameSessionsOf(int32_t uniqueId)
{
    std::vector<int64_t> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run("SELECT last_seen FROM sessions WHERE unique_id = $1 ORDER BY last_seen DESC",
                           PgParams().Bind(uniqueId));
        for (int i = 0; i < r.Rows(); ++i) out.push_back(r.Int(i, 0));
    });
    return out;
}

}  // namespace server::webapi
