#include "server/webapi/store/SqliteBattles.h"

#include <sqlite3.h>

#include "server/webapi/store/SqliteConnection.h"

namespace server::webapi {

bool SqliteBattles::Prepare(SqliteConnection& c)
{
    return c.Exec(R"(
CREATE TABLE battles(
  id TEXT PRIMARY KEY,
  room TEXT NOT NULL,
  node TEXT NOT NULL,
  start_at INTEGER NOT NULL,
  end_at INTEGER NOT NULL,
  file TEXT NOT NULL);
CREATE INDEX battles_start ON battles(start_at);
CREATE TABLE battle_members(
  battle_id TEXT NOT NULL,
  login_id TEXT NOT NULL,
  PRIMARY KEY(battle_id, login_id));
CREATE INDEX battle_members_login ON battle_members(login_id);
ALTER TABLE reports ADD COLUMN battle_id TEXT NOT NULL DEFAULT '';
ALTER TABLE witnessed_kills ADD COLUMN battle_id TEXT NOT NULL DEFAULT '';
ALTER TABLE witnessed_kills ADD COLUMN battle_ms INTEGER NOT NULL DEFAULT 0;
)");
}

StoreStatus SqliteBattles::AddBattles(const std::vector<BattleRecord>& battles)
{
    return _db.Write([&](SqliteConnection& c) {
        for (const auto& b : battles) {
            auto st = c.Prepare(
                "INSERT INTO battles(id, room, node, start_at, end_at, file) VALUES(?, ?, ?, ?, ?, ?) "
                "ON CONFLICT(id) DO UPDATE SET end_at = MAX(end_at, excluded.end_at), file = excluded.file");
            st.Bind(b.id).Bind(b.room).Bind(b.node).Bind(b.start).Bind(b.end).Bind(b.file);
            if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
            for (const auto& m : b.members) {
                auto member = c.Prepare("INSERT OR IGNORE INTO battle_members(battle_id, login_id) VALUES(?, ?)");
                member.Bind(b.id).Bind(m);
                if (member.Step() != SQLITE_DONE) return StoreStatus::Failed;
            }
        }
        return StoreStatus::Ok;
    });
}

std::vector<BattleRecord> SqliteBattles::ListBattles(const std::string& member, int limit)
{
    std::vector<BattleRecord> out;
    _db.ReadRows(
        "SELECT b.id, b.room, b.node, b.start_at, b.end_at, b.file, "
        "COALESCE((SELECT group_concat(login_id, char(10)) FROM "
        " (SELECT login_id FROM battle_members WHERE battle_id = b.id ORDER BY login_id)), '') "
        "FROM battles b WHERE ? = '' OR b.id IN (SELECT battle_id FROM battle_members WHERE login_id = ?) "
        "ORDER BY b.start_at DESC, b.id LIMIT ?",
        [&](Statement& st) { st.Bind(member).Bind(member).Bind(limit); },
        [&](const Statement& st) {
            BattleRecord b{st.Text(0), st.Text(1), st.Text(2), st.Int(3), st.Int(4), {}, st.Text(5)};
            b.members = BattleMembersFrom(st.Text(6));
            out.push_back(std::move(b));
        });
    return out;
}

}  // namespace server::webapi
