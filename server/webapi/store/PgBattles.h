#pragma once
// The PostgreSQL store's recorded battles and who was in each.
#include "server/webapi/store/PgDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class PgBattles : public virtual BattleStore {
public:
    explicit PgBattles(PgDatabase& db) : _db(db) {}

    StoreStatus AddBattles(const std::vector<BattleRecord>& battles) override;
    std::vector<BattleRecord> ListBattles(const std::string& member, int limit) override;

private:
    PgDatabase& _db;
};

}  // namespace server::webapi
