#include "server/webapi/store/PgBattles.h"

#include "server/webapi/store/PgConnection.h"

namespace server::webapi {

StoreStatus PgBattles::AddBattles(const std::vector<BattleRecord>& battles)
{
    return _db.Write("", [&](PgConnection& c) {
        for (const auto& b : battles) {
            c.Run("INSERT INTO battles(id, room, node, start_at, end_at, file) VALUES($1, $2, $3, $4, $5, $6) "
                  "ON CONFLICT(id) DO UPDATE SET end_at = GREATEST(battles.end_at, excluded.end_at), file = excluded.file",
                  PgParams().Bind(b.id).Bind(b.room).Bind(b.node).Bind(b.start).Bind(b.end).Bind(b.file));
            for (const auto& m : b.members)
                c.Run("INSERT INTO battle_members(battle_id, login_id) VALUES($1, $2) ON CONFLICT DO NOTHING",
                      PgParams().Bind(b.id).Bind(m));
        }
        return StoreStatus::Ok;
    });
}

std::vector<BattleRecord> PgBattles::ListBattles(const std::string& member, int limit)
{
    std::vector<BattleRecord> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run(
            "SELECT b.id, b.room, b.node, b.start_at, b.end_at, b.file, "
            "COALESCE((SELECT string_agg(login_id, E'\\n' ORDER BY login_id) FROM battle_members WHERE battle_id = b.id), '') "
            "FROM battles b WHERE $1 = '' OR b.id IN (SELECT battle_id FROM battle_members WHERE login_id = $1) "
            "ORDER BY b.start_at DESC, b.id LIMIT $2",
            PgParams().Bind(member).Bind(limit));
        for (int i = 0; i < r.Rows(); ++i) {
            BattleRecord b{r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3), r.Int(i, 4), {}, r.Text(i, 5)};
            b.members = BattleMembersFrom(r.Text(i, 6));
            out.push_back(std::move(b));
        }
    });
    return out;
}

}  // namespace server::webapi
