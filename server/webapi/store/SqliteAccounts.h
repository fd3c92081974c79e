#pragma once
// The SQLite store's accounts, reports, campaign entries, rankings and operator texts.
#include "server/webapi/store/SqliteDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class SqliteAccounts : public virtual AccountStore {
public:
    explicit SqliteAccounts(SqliteDatabase& db) : _db(db) {}

    // Its tables, and the columns added after the first stores were made.
    static bool Prepare(SqliteConnection& c);

    StoreStatus FindUser(const std::string& loginId, UserRecord& out) override;
    StoreStatus FindUser(int32_t uniqueId, UserRecord& out) override;
    StoreStatus CreateUser(const std::string& loginId, const std::string& passwordHash, UserRecord& out) override;
    StoreStatus SetPasswordHash(int32_t uniqueId, const std::string& passwordHash) override;
    StoreStatus ApplyBattle(int32_t uniqueId, const BattleResult& result) override;
    StoreStatus SetNickname(int32_t uniqueId, const std::string& nickname, int64_t now, int64_t minInterval) override;
    StoreStatus SetCharaType(int32_t uniqueId, int16_t charaType) override;
    StoreStatus SetCharaHash(int32_t uniqueId, int32_t charaHash) override;
    StoreStatus SetTodohuken(int32_t uniqueId, const std::string& todohuken) override;
    StoreStatus SetGameMaster(const std::string& loginId, bool gameMaster) override;
    StoreStatus SetBan(const std::string& loginId, int64_t until, const std::string& by) override;
    StoreStatus AddReport(const ReportRecord& report) override;
    std::vector<ReportRecord> ListReports(int limit) override;
    StoreStatus FindReport(int64_t id, ReportRecord& out) override;
    StoreStatus AddCampaignEntry(int32_t campaignId, int32_t uniqueId, const std::string& loginId,
                                 const std::string& twitterId) override;
    std::vector<UserRecord> Ranking(RankingOrder order, int limit, int64_t now) override;
    std::string GetText(const std::string& key) override;
    StoreStatus SetText(const std::string& key, const std::string& value) override;

private:
    // The one user the query finds by its unique key.
    template <class Key>
    StoreStatus FindUserWhere(const char* sql, const Key& key, UserRecord& out);
    // One statement that sets a column of one account: value, then the unique ID.
    template <class Value>
    StoreStatus UpdateUser(const char* sql, const Value& value, int32_t uniqueId);

    SqliteDatabase& _db;
};

}  // namespace server::webapi
