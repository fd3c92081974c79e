#include "server/webapi/store/SqliteToPostgres.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgStore.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteStore.h"

namespace server::webapi {

namespace {

// Every table both stores hold, with its columns: 'i' an integer, 't' text.
struct CopiedTable {
    const char* name;
    const char* columns;
    const char* kinds;
    const char* identity;  // the column a sequence numbers, to move past the copied rows
};
const CopiedTable kTables[] = {
    {"users",
     "unique_id, player_id, pw_hash, nickname, todohuken, player_point, chara_hash, chara_type, rate, wincount, "
     "losecount, is_gm, ban_until, ban_by, created_at, nickname_changed_at",
     "ittttiiiiiiiitii", "unique_id"},
    {"reports", "id, reporter_id, reporter_login, title, content, address, created_at, battle_id", "iittttit", "id"},
    {"campaign_entries", "campaign_id, unique_id, player_id, twitter_id, created_at", "iitti", nullptr},
    {"texts", "key, value", "tt", nullptr},
    {"sessions", "token_hash, unique_id, login_id, last_seen", "titi", nullptr},
    {"ticket_revocations", "seq, login_id, at", "iti", "seq"},
    {"witnessed_kills", "report_id, room, killer, victim, at, battle_id, battle_ms", "ttttiti", nullptr},
    {"suspects", "login_id, refused, rate_off, points_over, max_rate, max_points, last_at", "tiiiiii", nullptr},
    {"farmed_pairs", "killer, victim, kills, last_at", "ttii", nullptr},
    {"ops_sessions", "token_hash, unique_id, login_id, created_at, last_seen", "titii", nullptr},
    {"ops_audit", "id, at, who, what, address", "iittt", "id"},
    {"battles", "id, room, node, start_at, end_at, file", "tttiit", nullptr},
    {"battle_members", "battle_id, login_id", "tt", nullptr},
};

std::string Placeholders(size_t n)
{
    std::string s;
    for (size_t i = 1; i <= n; ++i) s += (i > 1 ? ", $" : "$") + std::to_string(i);
    return s;
}

}  // namespace

std::vector<std::pair<std::string, long>> CopySqliteToPostgres(const std::string& dataDir, const std::string& url)
{
    if (!std::filesystem::exists(SqliteStore::DatabaseFile(dataDir)))
        throw std::runtime_error("no web API database in " + dataDir + " to copy");
    { SqliteStore migrated(dataDir, 1); }
    { PgStore migrated(url, 2); }

    // The statements live as long as the connections that keep them prepared by address.
    std::vector<std::string> selects, inserts, counts;
    for (const auto& t : kTables) {
        const std::string name = t.name;
        const std::string columns = t.columns;
        if (std::count(columns.begin(), columns.end(), ',') + 1 != static_cast<long>(std::char_traits<char>::length(t.kinds)))
            throw std::logic_error("the copy's columns of " + name + " and their kinds differ");
        selects.push_back("SELECT " + std::string(t.columns) + " FROM " + name);
        inserts.push_back("INSERT INTO " + name + "(" + t.columns + ") VALUES(" +
                          Placeholders(std::char_traits<char>::length(t.kinds)) + ")");
        counts.push_back("SELECT COUNT(*) FROM " + name);
    }
    SqliteConnection from(SqliteStore::DatabaseFile(dataDir));
    PgConnection to(url);
    for (size_t i = 0; i < std::size(kTables); ++i)
        if (to.Run(counts[i].c_str()).Int(0, 0) > 0)
            throw std::runtime_error(std::string("the target store is not empty (its ") + kTables[i].name +
                                     " has rows); copy only into a new database");

    std::vector<std::pair<std::string, long>> copied;
    if (!from.Exec("BEGIN")) throw std::runtime_error("cannot read the store: " + from.Error());
    if (!to.Exec("BEGIN")) throw std::runtime_error("cannot write the target: " + to.Error());
    try {
        for (size_t i = 0; i < std::size(kTables); ++i) {
            const CopiedTable& t = kTables[i];
            const size_t n = std::char_traits<char>::length(t.kinds);
            long rows = 0;
            auto st = from.Prepare(selects[i].c_str());
            int rc;
            while ((rc = st.Step()) == SQLITE_ROW) {
                PgParams p;
                for (size_t c = 0; c < n; ++c) {
                    if (t.kinds[c] == 'i')
                        p.Bind(st.Int(static_cast<int>(c)));
                    else
                        p.Bind(st.Text(static_cast<int>(c)));
                }
                to.Run(inserts[i].c_str(), p);
                ++rows;
            }
            if (rc != SQLITE_DONE) throw std::runtime_error("cannot read " + std::string(t.name) + ": " + from.Error());
            if (t.identity) {
                const std::string moveOn = std::string("SELECT setval(pg_get_serial_sequence('") + t.name + "', '" +
                                           t.identity + "'), COALESCE(MAX(" + t.identity + "), 0) + 1, false) FROM " +
                                           t.name;
                if (!to.Exec(moveOn.c_str())) throw std::runtime_error("cannot number " + std::string(t.name) + ": " + to.Error());
            }
            copied.emplace_back(t.name, rows);
        }
        if (!to.Exec("COMMIT")) throw std::runtime_error("cannot commit the copy: " + to.Error());
    } catch (...) {
        to.Exec("ROLLBACK");
        from.Exec("ROLLBACK");
        throw;
    }
    from.Exec("COMMIT");
    return copied;
}

}  // namespace server::webapi
