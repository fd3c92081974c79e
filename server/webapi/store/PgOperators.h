#pragma once
// The PostgreSQL store's part for the operators' console: its sessions (under the SHA-256 of
// their tokens, so that any node knows them) and the audit of what was done in it.
#include "server/webapi/store/PgDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class PgOperators : public virtual OperatorStore {
public:
    explicit PgOperators(PgDatabase& db) : _db(db) {}

    StoreStatus OpenOpsSession(const OpsSession& session) override;
    StoreStatus TouchOpsSession(const std::string& token, int64_t now, OpsSession& out) override;
    void CloseOpsSession(const std::string& token) override;
    void ForgetOpsSessions(int64_t before) override;
    StoreStatus AddAudit(const AuditRecord& record) override;
    std::vector<AuditRecord> ListAudit(int limit) override;
    std::vector<int64_t> GameSessionsOf(int32_t uniqueId) override;

private:
    PgDatabase& _db;
};

}  // namespace server::webapi
