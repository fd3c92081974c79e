#pragma once
// The PostgreSQL store's share of the link with the real-time services: the ticket
// revocation log, the witnessed kills and what they did to the records, and the suspects.
#include "server/webapi/store/PgDatabase.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class PgTrust : public virtual TrustStore {
public:
    explicit PgTrust(PgDatabase& db) : _db(db) {}

    // Adds to the revocation log inside the caller's transaction (and forgets entries too
    // old to matter). Entries are numbered one node at a time, so that a reader who has seen
    // an entry has seen every earlier one.
    static void InsertRevocation(PgConnection& c, const std::string& loginId, int64_t at);

    StoreStatus RevokeTickets(const std::string& loginId, int64_t at) override;
    std::vector<RevocationRecord> RevocationsSince(int64_t since, int64_t notBefore, int limit, int64_t& last) override;
    int64_t RevokedAt(const std::string& loginId) override;
    std::vector<KillOutcome> AddWitnessedKills(const std::vector<WitnessedKillRecord>& kills, bool apply,
                                               StoreStatus* status = nullptr) override;
    StoreStatus AdjustStanding(const std::string& loginId, int16_t fromRate, uint32_t fromPoints, int16_t toRate,
                               uint32_t toPoints) override;
    StoreStatus AddSuspicion(const std::vector<SuspectRecord>& records) override;
    std::vector<SuspectRecord> ListSuspects(int limit) override;
    std::vector<ClaimMatch> AddWitnessedResults(const std::vector<ResultRecord>& results) override;
    StoreStatus AddClaim(const ClaimRecord& claim, size_t maxPending, std::vector<ClaimMatch>& matched) override;
    std::vector<ClaimRecord> TakeStaleClaims(int64_t claimsBefore, int64_t resultsBefore) override;
    StoreStatus AddFarmedKills(const std::vector<WitnessedKillRecord>& kills) override;
    std::vector<FarmedPairRecord> ListFarmedPairs(int limit) override;

private:
    PgDatabase& _db;
};

}  // namespace server::webapi
