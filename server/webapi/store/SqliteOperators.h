#pragma once
// The SQLite store's part for the operators' console: its sessions (under the SHA-256 of
// their tokens) and the audit of what was done in it.
#include "server/webapi/store/SqliteDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class SqliteOperators : public virtual OperatorStore {
public:
    explicit SqliteOperators(SqliteDatabase& db) : _db(db) {}

    static bool Prepare(SqliteConnection& c);

    StoreStatus OpenOpsSession(const OpsSession& session) override;
    StoreStatus TouchOpsSession(const std::string& token, int64_t now, OpsSession& out) override;
    void CloseOpsSession(const std::string& token) override;
    void ForgetOpsSessions(int64_t before) override;
    StoreStatus AddAudit(const AuditRecord& record) override;
    std::vector<AuditRecord> ListAudit(int limit) override;
    std::vector<int64_t> GameSessionsOf(int32_t uniqueId) override;

private:
    SqliteDatabase& _db;
};

}  // namespace server::webapi
