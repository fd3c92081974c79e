#include "server/webapi/store/PgAccounts.h"

#include <ctime>

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgTrust.h"

namespace server::webapi {

namespace {

#define USER_SELECT                                                                                  \
    "SELECT unique_id, player_id, pw_hash, nickname, todohuken, player_point, chara_hash, chara_type, " \
    "rate, wincount, losecount, is_gm, ban_until FROM users "

StoreStatus OkOrNotFound(const PgResult& r) { return r.Changed() > 0 ? StoreStatus::Ok : StoreStatus::NotFound; }

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

const char* const PgAccounts::kSessionAndUserSql =
    "SELECT s.unique_id, s.login_id, s.last_seen, u.* FROM sessions s "
    "LEFT JOIN LATERAL (" USER_SELECT "WHERE unique_id = s.unique_id) u ON TRUE WHERE s.token_hash = $1";

bool PgAccounts::ReadUser(const PgResult& r, int row, int first, UserRecord& u)
{
    if (r.Null(row, first)) return false;
    u.uniqueId = static_cast<int32_t>(r.Int(row, first));
    u.loginId = r.Text(row, first + 1);
    u.passwordHash = r.Text(row, first + 2);
    u.nickname = r.Text(row, first + 3);
    u.todohuken = r.Text(row, first + 4);
    u.playerPoint = static_cast<uint32_t>(r.Int(row, first + 5));
    u.charaHash = static_cast<int32_t>(r.Int(row, first + 6));
    u.charaType = static_cast<int16_t>(r.Int(row, first + 7));
    u.rate = static_cast<int16_t>(r.Int(row, first + 8));
    u.winCount = static_cast<uint32_t>(r.Int(row, first + 9));
    u.loseCount = static_cast<uint32_t>(r.Int(row, first + 10));
    u.gameMaster = r.Int(row, first + 11) == 1;
    u.banUntil = r.Int(row, first + 12);
    return true;
}

StoreStatus PgAccounts::FindUserWhere(const char* sql, const PgParams& key, UserRecord& out)
{
    StoreStatus s = StoreStatus::Failed;
    _db.ReadOne(sql, key, [&](const PgResult& r) {
        if (r.Rows() > 0) ReadUser(r, 0, 0, out);
        s = r.Rows() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
    return s;
}

StoreStatus PgAccounts::FindUser(const std::string& loginId, UserRecord& out)
{
    return FindUserWhere(USER_SELECT "WHERE player_id = $1", PgParams().Bind(loginId), out);
}

StoreStatus PgAccounts::FindUser(int32_t uniqueId, UserRecord& out)
{
    return FindUserWhere(USER_SELECT "WHERE unique_id = $1", PgParams().Bind(uniqueId), out);
}

StoreStatus PgAccounts::CreateUser(const std::string& loginId, const std::string& passwordHash, UserRecord& out)
{
    int32_t uniqueId = 0;
    StoreStatus s = _db.Write(loginId, [&](PgConnection& c) {
        PgResult r = c.Run(
            "INSERT INTO users(player_id, pw_hash, nickname, created_at) VALUES($1, $2, $3, $4) "
            "ON CONFLICT(player_id) DO NOTHING RETURNING unique_id",
            PgParams().Bind(loginId).Bind(passwordHash).Bind(loginId).Bind(Now()));
        if (r.Rows() == 0) return StoreStatus::Exists;
        uniqueId = static_cast<int32_t>(r.Int(0, 0));
        return StoreStatus::Ok;
    });
    if (s == StoreStatus::Ok) out = NewUserRecord(uniqueId, loginId, passwordHash);
    return s;
}

StoreStatus PgAccounts::ChangeUser(int32_t uniqueId, const char* sql, const PgParams& params)
{
    return _db.Write(std::to_string(uniqueId), sql, params,
                     [](PgConnection&, const PgResult& r) { return OkOrNotFound(r); });
}

StoreStatus PgAccounts::SetPasswordHash(int32_t uniqueId, const std::string& passwordHash)
{
    return ChangeUser(uniqueId, "UPDATE users SET pw_hash = $1 WHERE unique_id = $2", PgParams().Bind(passwordHash).Bind(uniqueId));
}

StoreStatus PgAccounts::ApplyBattle(int32_t uniqueId, const BattleResult& r)
{
    return ChangeUser(
        uniqueId,
        "UPDATE users SET wincount = LEAST(wincount + $1, 4294967295), losecount = LEAST(losecount + $2, 4294967295), "
        "rate = $3, player_point = $4 WHERE unique_id = $5",
        PgParams().Bind(r.win ? 1 : 0).Bind(r.win ? 0 : 1).Bind(r.rate).Bind(static_cast<int64_t>(r.playerPoint)).Bind(
            uniqueId));
}

StoreStatus PgAccounts::SetNickname(int32_t uniqueId, const std::string& nickname, int64_t now, int64_t minInterval)
{
    return _db.Write(std::to_string(uniqueId), [&](PgConnection& c) {
        PgResult r = c.Run(
            "UPDATE users SET nickname = $1, nickname_changed_at = $2 WHERE unique_id = $3 AND "
            "(nickname_changed_at = 0 OR nickname_changed_at + $4 <= $2)",
            PgParams().Bind(nickname).Bind(now).Bind(uniqueId).Bind(minInterval));
        if (r.Changed() > 0) return StoreStatus::Ok;
        // Nothing changed: too soon, or no such account.
        PgResult exists = c.Run("SELECT 1 FROM users WHERE unique_id = $1", PgParams().Bind(uniqueId));
        return exists.Rows() > 0 ? StoreStatus::TooSoon : StoreStatus::NotFound;
    });
}

StoreStatus PgAccounts::SetCharaType(int32_t uniqueId, int16_t charaType)
{
    return ChangeUser(uniqueId, "UPDATE users SET chara_type = $1 WHERE unique_id = $2", PgParams().Bind(charaType).Bind(uniqueId));
}

StoreStatus PgAccounts::SetCharaHash(int32_t uniqueId, int32_t charaHash)
{
    return ChangeUser(uniqueId, "UPDATE users SET chara_hash = $1 WHERE unique_id = $2", PgParams().Bind(charaHash).Bind(uniqueId));
}

StoreStatus PgAccounts::SetTodohuken(int32_t uniqueId, const std::string& todohuken)
{
    return ChangeUser(uniqueId, "UPDATE users SET todohuken = $1 WHERE unique_id = $2", PgParams().Bind(todohuken).Bind(uniqueId));
}

StoreStatus PgAccounts::SetGameMaster(const std::string& loginId, bool gameMaster)
{
    return _db.Write(loginId, [&](PgConnection& c) {
        StoreStatus s = OkOrNotFound(
            c.Run("UPDATE users SET is_gm = $1 WHERE player_id = $2", PgParams().Bind(gameMaster ? 1 : 0).Bind(loginId)));
        // Tickets name the game master; the ones that still do are void.
        if (s == StoreStatus::Ok && !gameMaster) PgTrust::InsertRevocation(c, loginId, Now());
        return s;
    });
}

StoreStatus PgAccounts::SetBan(const std::string& loginId, int64_t until, const std::string& by)
{
    return _db.Write(loginId, [&](PgConnection& c) {
        StoreStatus s = OkOrNotFound(c.Run("UPDATE users SET ban_until = $1, ban_by = $2 WHERE player_id = $3",
                                           PgParams().Bind(until).Bind(by).Bind(loginId)));
        const int64_t now = Now();
        if (s == StoreStatus::Ok && until > now) PgTrust::InsertRevocation(c, loginId, now);
        return s;
    });
}

StoreStatus PgAccounts::AddReport(const ReportRecord& r)
{
    return _db.Write(r.reporterLogin, [&](PgConnection& c) {
        c.Run("INSERT INTO reports(reporter_id, reporter_login, title, content, address, created_at, battle_id) "
              "VALUES($1, $2, $3, $4, $5, $6, $7)",
              PgParams().Bind(r.reporterId).Bind(r.reporterLogin).Bind(r.title).Bind(r.content).Bind(r.address).Bind(
                  r.createdAt).Bind(r.battle));
        return StoreStatus::Ok;
    });
}

std::vector<ReportRecord> PgAccounts::ListReports(int limit)
{
    std::vector<ReportRecord> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run(
            "SELECT id, reporter_id, reporter_login, title, content, address, created_at, battle_id FROM reports "
            "ORDER BY id DESC LIMIT $1",
            PgParams().Bind(limit));
        for (int i = 0; i < r.Rows(); ++i) {
            ReportRecord rec;
            rec.id = r.Int(i, 0);
            rec.reporterId = static_cast<int32_t>(r.Int(i, 1));
            rec.reporterLogin = r.Text(i, 2);
            rec.title = r.Text(i, 3);
            rec.content = r.Text(i, 4);
            rec.address = r.Text(i, 5);
            rec.createdAt = r.Int(i, 6);
            rec.battle = r.Text(i, 7);
            out.push_back(std::move(rec));
        }
    });
    return out;
}

StoreStatus PgAccounts::AddCampaignEntry(int32_t campaignId, int32_t uniqueId, const std::string& loginId,
                                         const std::string& twitterId)
{
    return _db.Write(std::to_string(uniqueId), [&](PgConnection& c) {
        c.Run("INSERT INTO campaign_entries(campaign_id, unique_id, player_id, twitter_id, created_at) "
              "VALUES($1, $2, $3, $4, $5) ON CONFLICT(campaign_id, unique_id) DO UPDATE SET "
              "twitter_id = excluded.twitter_id, created_at = excluded.created_at",
              PgParams().Bind(campaignId).Bind(uniqueId).Bind(loginId).Bind(twitterId).Bind(Now()));
        return StoreStatus::Ok;
    });
}

std::vector<UserRecord> PgAccounts::Ranking(RankingOrder order, int limit, int64_t now)
{
    std::vector<UserRecord> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run(order == RankingOrder::Rate
                               ? USER_SELECT "WHERE ban_until <= $1 ORDER BY rate DESC, wincount DESC, unique_id LIMIT $2"
                               : USER_SELECT "WHERE ban_until <= $1 ORDER BY wincount DESC, rate DESC, unique_id LIMIT $2",
                           PgParams().Bind(now).Bind(limit));
        for (int i = 0; i < r.Rows(); ++i) ReadUser(r, i, 0, out.emplace_back());
    });
    return out;
}

std::string PgAccounts::GetText(const std::string& key)
{
    std::string value;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run("SELECT value FROM texts WHERE key = $1", PgParams().Bind(key));
        if (r.Rows() > 0) value = r.Text(0, 0);
    });
    return value;
}

StoreStatus PgAccounts::SetText(const std::string& key, const std::string& value)
{
    return _db.Write("", [&](PgConnection& c) {
        c.Run("INSERT INTO texts(key, value) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
              PgParams().Bind(key).Bind(value));
        return StoreStatus::Ok;
    });
}

}  // namespace server::webapi
