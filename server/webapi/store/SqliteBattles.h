#pragma once
// The SQLite store's recorded battles and who was in each.
#include "server/webapi/store/SqliteDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class SqliteBattles : public virtual BattleStore {
public:
    explicit SqliteBattles(SqliteDatabase& db) : _db(db) {}

    // The battles' tables, and the columns of reports and witnessed kills that point at them
    // (the fourth schema version).
    static bool Prepare(SqliteConnection& c);

    StoreStatus AddBattles(const std::vector<BattleRecord>& battles) override;
    std::vector<BattleRecord> ListBattles(const std::string& member, int limit) override;

private:
    SqliteDatabase& _db;
};

}  // namespace server::webapi
