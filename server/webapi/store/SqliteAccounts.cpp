#include "server/webapi/store/SqliteAccounts.h"

#include <sqlite3.h>

#include <ctime>

#include "common/Log.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteReadLease.h"
#include "server/webapi/store/SqliteTrust.h"
#include "server/webapi/store/StoreFigures.h"

namespace server::webapi {

namespace {

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS users(
  unique_id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id TEXT NOT NULL UNIQUE,
  pw_hash TEXT NOT NULL,
  nickname TEXT NOT NULL,
  todohuken TEXT NOT NULL DEFAULT '',
  player_point INTEGER NOT NULL DEFAULT 0,
  chara_hash INTEGER NOT NULL DEFAULT -1,
  chara_type INTEGER NOT NULL DEFAULT 0,
  rate INTEGER NOT NULL DEFAULT 1500,
  wincount INTEGER NOT NULL DEFAULT 0,
  losecount INTEGER NOT NULL DEFAULT 0,
  is_gm INTEGER NOT NULL DEFAULT 0,
  ban_until INTEGER NOT NULL DEFAULT 0,
  ban_by TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  nickname_changed_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS users_rate ON users(rate DESC, wincount DESC);
CREATE INDEX IF NOT EXISTS users_wins ON users(wincount DESC, rate DESC);
CREATE TABLE IF NOT EXISTS reports(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  reporter_id INTEGER NOT NULL,
  reporter_login TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  address TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS campaign_entries(
  campaign_id INTEGER NOT NULL,
  unique_id INTEGER NOT NULL,
  player_id TEXT NOT NULL,
  twitter_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY(campaign_id, unique_id));
CREATE TABLE IF NOT EXISTS texts(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)";

#define USER_SELECT                                                                                  \
    "SELECT unique_id, player_id, pw_hash, nickname, todohuken, player_point, chara_hash, chara_type, " \
    "rate, wincount, losecount, is_gm, ban_until FROM users "

UserRecord ReadUser(const Statement& st)
{
    UserRecord u;
    u.uniqueId = static_cast<int32_t>(st.Int(0));
    u.loginId = st.Text(1);
    u.passwordHash = st.Text(2);
    u.nickname = st.Text(3);
    u.todohuken = st.Text(4);
    u.playerPoint = static_cast<uint32_t>(st.Int(5));
    u.charaHash = static_cast<int32_t>(st.Int(6));
    u.charaType = static_cast<int16_t>(st.Int(7));
    u.rate = static_cast<int16_t>(st.Int(8));
    u.winCount = static_cast<uint32_t>(st.Int(9));
    u.loseCount = static_cast<uint32_t>(st.Int(10));
    u.gameMaster = st.Int(11) == 1;
    u.banUntil = st.Int(12);
    return u;
}

// Columns added after the first stores were made: a store from before gets them empty.
bool AddMissingColumns(SqliteConnection& c)
{
    bool hasNicknameTime = false;
    auto st = c.Prepare("PRAGMA table_info(users)");
    while (st.Step() == SQLITE_ROW)
        if (st.Text(1) == "nickname_changed_at") hasNicknameTime = true;
    return hasNicknameTime || c.Exec("ALTER TABLE users ADD COLUMN nickname_changed_at INTEGER NOT NULL DEFAULT 0");
}

StoreStatus DoneOrFailed(int rc, const SqliteConnection& c)
{
    if (rc == SQLITE_DONE) return c.Changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
    return StoreStatus::Failed;
}

}  // namespace

bool SqliteAccounts::Prepare(SqliteConnection& c) { return c.Exec(kSchema) && AddMissingColumns(c); }

template <class Key>
StoreStatus SqliteAccounts::FindUserWhere(const char* sql, const Key& key, UserRecord& out)
{
    try {
        auto c = _db.Lease();
        auto st = c->Prepare(sql);
        st.Bind(key);
        int rc = st.Step();
        if (rc == SQLITE_ROW) {
            out = ReadUser(st);
            return StoreStatus::Ok;
        }
        return rc == SQLITE_DONE ? StoreStatus::NotFound : StoreStatus::Failed;
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
        return StoreStatus::Failed;
    }
}

StoreStatus SqliteAccounts::FindUser(const std::string& loginId, UserRecord& out)
{
    return FindUserWhere(USER_SELECT "WHERE player_id = ?", loginId, out);
}

StoreStatus SqliteAccounts::FindUser(int32_t uniqueId, UserRecord& out)
{
    return FindUserWhere(USER_SELECT "WHERE unique_id = ?", uniqueId, out);
}

StoreStatus SqliteAccounts::CreateUser(const std::string& loginId, const std::string& passwordHash, UserRecord& out)
{
    int32_t uniqueId = 0;
    StoreStatus s = _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("INSERT INTO users(player_id, pw_hash, nickname, created_at) VALUES(?, ?, ?, ?)");
        st.Bind(loginId).Bind(passwordHash).Bind(loginId).Bind(static_cast<int64_t>(std::time(nullptr)));
        int rc = st.Step();
        if (rc == SQLITE_CONSTRAINT) return StoreStatus::Exists;
        if (rc != SQLITE_DONE) return StoreStatus::Failed;
        uniqueId = static_cast<int32_t>(c.LastInsertId());
        return StoreStatus::Ok;
    });
    if (s == StoreStatus::Ok) out = NewUserRecord(uniqueId, loginId, passwordHash);
    return s;
}

template <class Value>
StoreStatus SqliteAccounts::UpdateUser(const char* sql, const Value& value, int32_t uniqueId)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(sql);
        st.Bind(value).Bind(uniqueId);
        return DoneOrFailed(st.Step(), c);
    });
}

StoreStatus SqliteAccounts::SetPasswordHash(int32_t uniqueId, const std::string& passwordHash)
{
    return UpdateUser("UPDATE users SET pw_hash = ? WHERE unique_id = ?", passwordHash, uniqueId);
}

StoreStatus SqliteAccounts::ApplyBattle(int32_t uniqueId, const BattleResult& r)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(
            "UPDATE users SET wincount = MIN(wincount + ?, 4294967295), losecount = MIN(losecount + ?, 4294967295), "
            "rate = ?, player_point = ? WHERE unique_id = ?");
        st.Bind(r.win ? 1 : 0).Bind(r.win ? 0 : 1).Bind(r.rate).Bind(static_cast<int64_t>(r.playerPoint)).Bind(uniqueId);
        return DoneOrFailed(st.Step(), c);
    });
}

StoreStatus SqliteAccounts::SetNickname(int32_t uniqueId, const std::string& nickname, int64_t now, int64_t minInterval)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(
            "UPDATE users SET nickname = ?, nickname_changed_at = ? WHERE unique_id = ? AND "
            "(nickname_changed_at = 0 OR nickname_changed_at + ? <= ?)");
        st.Bind(nickname).Bind(now).Bind(uniqueId).Bind(minInterval).Bind(now);
        StoreStatus s = DoneOrFailed(st.Step(), c);
        if (s != StoreStatus::NotFound) return s;
        // Nothing changed: too soon, or no such account.
        auto exists = c.Prepare("SELECT 1 FROM users WHERE unique_id = ?");
        exists.Bind(uniqueId);
        return exists.Step() == SQLITE_ROW ? StoreStatus::TooSoon : StoreStatus::NotFound;
    });
}

StoreStatus SqliteAccounts::SetCharaType(int32_t uniqueId, int16_t charaType)
{
    return UpdateUser("UPDATE users SET chara_type = ? WHERE unique_id = ?", charaType, uniqueId);
}

StoreStatus SqliteAccounts::SetCharaHash(int32_t uniqueId, int32_t charaHash)
{
    return UpdateUser("UPDATE users SET chara_hash = ? WHERE unique_id = ?", charaHash, uniqueId);
}

StoreStatus SqliteAccounts::SetTodohuken(int32_t uniqueId, const std::string& todohuken)
{
    return UpdateUser("UPDATE users SET todohuken = ? WHERE unique_id = ?", todohuken, uniqueId);
}

StoreStatus SqliteAccounts::SetGameMaster(const std::string& loginId, bool gameMaster)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("UPDATE users SET is_gm = ? WHERE player_id = ?");
        st.Bind(gameMaster ? 1 : 0).Bind(loginId);
        StoreStatus s = DoneOrFailed(st.Step(), c);
        // Tickets name the game master; the ones that still do are void.
        if (s == StoreStatus::Ok && !gameMaster) s = SqliteTrust::InsertRevocation(c, loginId, std::time(nullptr));
        return s;
    });
}

StoreStatus SqliteAccounts::SetBan(const std::string& loginId, int64_t until, const std::string& by)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("UPDATE users SET ban_until = ?, ban_by = ? WHERE player_id = ?");
        st.Bind(until).Bind(by).Bind(loginId);
        StoreStatus s = DoneOrFailed(st.Step(), c);
        const int64_t now = std::time(nullptr);
        if (s == StoreStatus::Ok && until > now) s = SqliteTrust::InsertRevocation(c, loginId, now);
        return s;
    });
}

StoreStatus SqliteAccounts::AddReport(const ReportRecord& r)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(
            "INSERT INTO reports(reporter_id, reporter_login, title, content, address, created_at, battle_id) "
            "VALUES(?, ?, ?, ?, ?, ?, ?)");
        st.Bind(r.reporterId).Bind(r.reporterLogin).Bind(r.title).Bind(r.content).Bind(r.address).Bind(r.createdAt).Bind(
            r.battle);
        return st.Step() == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
    });
}

std::vector<ReportRecord> SqliteAccounts::ListReports(int limit)
{
    std::vector<ReportRecord> out;
    _db.ReadRows(
        "SELECT id, reporter_id, reporter_login, title, content, address, created_at, battle_id FROM reports "
        "ORDER BY id DESC LIMIT ?",
        [&](Statement& st) { st.Bind(limit); },
        [&](const Statement& st) {
            ReportRecord r;
            r.id = st.Int(0);
            r.reporterId = static_cast<int32_t>(st.Int(1));
            r.reporterLogin = st.Text(2);
            r.title = st.Text(3);
            r.content = st.Text(4);
            r.address = st.Text(5);
            r.createdAt = st.Int(6);
            r.battle = st.Text(7);
            out.push_back(std::move(r));
        });
    return out;
}

StoreStatus SqliteAccounts::AddCampaignEntry(int32_t campaignId, int32_t uniqueId, const std::string& loginId,
                                          const std::string& twitterId)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(
            "INSERT INTO campaign_entries(campaign_id, unique_id, player_id, twitter_id, created_at) "
            "VALUES(?, ?, ?, ?, ?) ON CONFLICT(campaign_id, unique_id) DO UPDATE SET "
            "twitter_id = excluded.twitter_id, created_at = excluded.created_at");
        st.Bind(campaignId).Bind(uniqueId).Bind(loginId).Bind(twitterId).Bind(static_cast<int64_t>(std::time(nullptr)));
        return st.Step() == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
    });
}

std::vector<UserRecord> SqliteAccounts::Ranking(RankingOrder order, int limit, int64_t now)
{
    std::vector<UserRecord> out;
    try {
        auto c = _db.Lease();
        auto st = c->Prepare(order == RankingOrder::Rate
                                 ? USER_SELECT "WHERE ban_until <= ? ORDER BY rate DESC, wincount DESC, unique_id LIMIT ?"
                                 : USER_SELECT "WHERE ban_until <= ? ORDER BY wincount DESC, rate DESC, unique_id LIMIT ?");
        st.Bind(now).Bind(limit);
        while (st.Step() == SQLITE_ROW) out.push_back(ReadUser(st));
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
    }
    return out;
}

std::string SqliteAccounts::GetText(const std::string& key)
{
    try {
        auto c = _db.Lease();
        auto st = c->Prepare("SELECT value FROM texts WHERE key = ?");
        st.Bind(key);
        if (st.Step() == SQLITE_ROW) return st.Text(0);
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
    }
    return "";
}

StoreStatus SqliteAccounts::SetText(const std::string& key, const std::string& value)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("INSERT INTO texts(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        st.Bind(key).Bind(value);
        return st.Step() == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
    });
}

}  // namespace server::webapi
