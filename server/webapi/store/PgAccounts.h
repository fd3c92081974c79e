#pragma once
// The PostgreSQL store's accounts, reports, campaign entries, rankings and operator texts.
#include "server/webapi/store/PgDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class PgParams;
class PgResult;

class PgAccounts : public virtual AccountStore {
public:
    explicit PgAccounts(PgDatabase& db) : _db(db) {}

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

protected:
    // A session's row (its unique_id, login_id, last_seen) by the hash of its token ($1),
    // then its account's columns, NULL when the account is gone.
    static const char* const kSessionAndUserSql;
    // The account in a row's columns from `first` on; false when they are NULL.
    static bool ReadUser(const PgResult& r, int row, int first, UserRecord& out);

private:
    StoreStatus FindUserWhere(const char* sql, const PgParams& key, UserRecord& out);
    // One statement that changes one account: Ok, or NotFound when it changed none.
    StoreStatus ChangeUser(int32_t uniqueId, const char* sql, const PgParams& params);

    PgDatabase& _db;
};

}  // namespace server::webapi
