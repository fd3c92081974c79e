#include "server/webapi/store/PgTrust.h"

#include <ctime>
#include <map>
#include <set>

#include "common/Rating.h"
#include "server/webapi/store/ClaimPairing.h"
#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgSchema.h"

namespace server::webapi {

namespace {

// Tickets live a day at most (ticket_lifetime); older entries void nothing.
constexpr int64_t kKeepSeconds = 86400 + 3600;

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

struct Standing {
    int16_t rate = 0;
    uint32_t points = 0;
};

void SetStanding(PgConnection& c, const std::string& loginId, const Standing& s, bool win)
{
    c.Run("UPDATE users SET rate = $1, player_point = $2, wincount = LEAST(wincount + $3, 4294967295), "
          "losecount = LEAST(losecount + $4, 4294967295) WHERE player_id = $5",
          PgParams().Bind(s.rate).Bind(static_cast<int64_t>(s.points)).Bind(win ? 1 : 0).Bind(win ? 0 : 1).Bind(loginId));
}

// The kill moves both records as every device in the room moved them. Both rows are locked
// first, in one order, so that a kill judged on another node at once waits for this one.
bool ApplyKill(PgConnection& c, KillOutcome& o)
{
    if (o.killer.empty())
        return c.Run("UPDATE users SET losecount = LEAST(losecount + 1, 4294967295) WHERE player_id = $1",
                     PgParams().Bind(o.victim))
                   .Changed() > 0;
    PgResult rows = c.Run(
        "SELECT player_id, rate, player_point FROM users WHERE player_id = $1 OR player_id = $2 "
        "ORDER BY player_id FOR UPDATE",
        PgParams().Bind(o.killer).Bind(o.victim));
    std::map<std::string, Standing> found;
    for (int i = 0; i < rows.Rows(); ++i)
        found[rows.Text(i, 0)] = {static_cast<int16_t>(rows.Int(i, 1)), static_cast<uint32_t>(rows.Int(i, 2))};
    if (!found.count(o.killer) || !found.count(o.victim)) return false;
    const Standing killer = found[o.killer], victim = found[o.victim];
    const common::KillRating k = common::RateKill(killer.rate, victim.rate);
    Standing k2{k.killerRate, common::SaturatedAdd(killer.points, uint64_t(k.gain) + common::kKillPoints)};
    Standing v2{k.victimRate, common::SaturatedAdd(victim.points, common::kDeathPoints)};
    SetStanding(c, o.killer, k2, true);
    SetStanding(c, o.victim, v2, false);
    o.killerRate = k2.rate;
    o.killerPoints = k2.points;
    o.victimRate = v2.rate;
    o.victimPoints = v2.points;
    return true;
}

// An account's row is locked before its queues are read, so that two nodes pairing for it
// take turns and each sees what the other kept.
void LockAccount(PgConnection& c, const std::string& loginId)
{
    c.Run("SELECT 1 FROM users WHERE player_id = $1 FOR UPDATE", PgParams().Bind(loginId));
}

// Pairs the account's waiting claims and results and takes the pairs out of the store; the
// caller holds the account's lock.
std::vector<ClaimMatch> MatchClaims(PgConnection& c, const std::string& loginId)
{
    // Both queues in one round trip: claims (0) first, each in its store order.
    PgResult rows = c.Run(
        "SELECT 0 AS side, seq, win, rate, points, at_ms, unix_at, ''::TEXT AS battle_id, 0::BIGINT AS battle_ms "
        "FROM judge_claims WHERE login_id = $1 "
        "UNION ALL SELECT 1, seq, win, rate, points, at_ms, 0, battle_id, battle_ms FROM judge_results WHERE login_id = $1 "
        "ORDER BY side, seq",
        PgParams().Bind(loginId));
    std::vector<WaitingClaim> claims;
    std::vector<WaitingResult> results;
    for (int i = 0; i < rows.Rows(); ++i) {
        const bool win = rows.Int(i, 2) == 1;
        const auto rate = static_cast<int16_t>(rows.Int(i, 3));
        const auto points = static_cast<uint32_t>(rows.Int(i, 4));
        if (rows.Int(i, 0) == 0)
            claims.push_back({rows.Int(i, 1), {loginId, win, rate, points, rows.Int(i, 5), rows.Int(i, 6)}});
        else
            results.push_back({rows.Int(i, 1), win, rate, points, {rows.Text(i, 7), rows.Int(i, 8)}});
    }
    Pairing p = PairClaims(claims, results);
    for (int64_t seq : p.claimSeqs) c.Run("DELETE FROM judge_claims WHERE seq = $1", PgParams().Bind(seq));
    for (int64_t seq : p.resultSeqs) c.Run("DELETE FROM judge_results WHERE seq = $1", PgParams().Bind(seq));
    return p.matches;
}

}  // namespace

void PgTrust::InsertRevocation(PgConnection& c, const std::string& loginId, int64_t at)
{
    c.Run("SELECT pg_advisory_xact_lock($1)", PgParams().Bind(kRevocationLogLock));
    c.Run("INSERT INTO ticket_revocations(login_id, at) VALUES($1, $2)", PgParams().Bind(loginId).Bind(at));
    c.Run("DELETE FROM ticket_revocations WHERE at < $1", PgParams().Bind(Now() - kKeepSeconds));
}

StoreStatus PgTrust::RevokeTickets(const std::string& loginId, int64_t at)
{
    return _db.Write(loginId, [&](PgConnection& c) {
        InsertRevocation(c, loginId, at);
        return StoreStatus::Ok;
    });
}

std::vector<RevocationRecord> PgTrust::RevocationsSince(int64_t since, int64_t notBefore, int limit, int64_t& last)
{
    std::vector<RevocationRecord> out;
    last = 0;
    _db.Read([&](PgConnection& c) {
        out.clear();
        // One snapshot for the end of the log and the entries read.
        if (!c.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) throw std::runtime_error(c.Error());
        PgResult top = c.Run("SELECT COALESCE(MAX(seq), 0) FROM ticket_revocations");
        last = top.Int(0, 0);
        const int64_t from = since > last ? 0 : since;
        PgResult r = c.Run(
            "SELECT seq, login_id, at FROM ticket_revocations WHERE seq > $1 AND at >= $2 ORDER BY seq LIMIT $3",
            PgParams().Bind(from).Bind(notBefore).Bind(limit));
        for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Int(i, 0), r.Text(i, 1), r.Int(i, 2)});
        c.Exec("COMMIT");
    });
    return out;
}

int64_t PgTrust::RevokedAt(const std::string& loginId)
{
    int64_t at = 0;
    _db.Read([&](PgConnection& c) {
        at = c.Run("SELECT COALESCE(MAX(at), 0) FROM ticket_revocations WHERE login_id = $1", PgParams().Bind(loginId))
                 .Int(0, 0);
    });
    return at;
}

std::vector<KillOutcome> PgTrust::AddWitnessedKills(const std::vector<WitnessedKillRecord>& kills, bool apply,
                                                    StoreStatus* status)
{
    std::vector<KillOutcome> outcomes;
    const StoreStatus stored = _db.Write("", [&](PgConnection& c) {
        outcomes.clear();
        for (const auto& k : kills) {
            PgResult added = c.Run(
                "INSERT INTO witnessed_kills(report_id, room, killer, victim, at, battle_id, battle_ms) "
                "VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT(report_id) DO NOTHING",
                PgParams().Bind(k.reportId).Bind(k.room).Bind(k.killer).Bind(k.victim).Bind(k.at).Bind(k.battle).Bind(
                    k.battleMs));
            if (added.Changed() == 0) continue;  // sent again after an answer that was lost
            KillOutcome o;
            o.killer = k.killer;
            o.victim = k.victim;
            o.battle = {k.battle, k.battleMs};
            o.applied = apply && ApplyKill(c, o);
            outcomes.push_back(std::move(o));
        }
        c.Run("DELETE FROM witnessed_kills WHERE at < $1", PgParams().Bind(Now() - kKeepSeconds));
        return StoreStatus::Ok;
    });
    if (status) *status = stored;
    if (stored != StoreStatus::Ok) outcomes.clear();
    return outcomes;
}

StoreStatus PgTrust::AdjustStanding(const std::string& loginId, int16_t fromRate, uint32_t fromPoints, int16_t toRate,
                                    uint32_t toPoints)
{
    return _db.Write(loginId, [&](PgConnection& c) {
        PgResult r = c.Run(
            "UPDATE users SET rate = $1, player_point = $2 WHERE player_id = $3 AND rate = $4 AND player_point = $5",
            PgParams()
                .Bind(toRate)
                .Bind(static_cast<int64_t>(toPoints))
                .Bind(loginId)
                .Bind(fromRate)
                .Bind(static_cast<int64_t>(fromPoints)));
        return r.Changed() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus PgTrust::AddSuspicion(const std::vector<SuspectRecord>& records)
{
    return _db.Write("", [&](PgConnection& c) {
        for (const auto& r : records)
            c.Run("INSERT INTO suspects(login_id, refused, rate_off, points_over, max_rate, max_points, last_at, battle_id, "
                  "battle_ms) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT(login_id) DO UPDATE SET "
                  "refused = suspects.refused + excluded.refused, rate_off = suspects.rate_off + excluded.rate_off, "
                  "points_over = suspects.points_over + excluded.points_over, "
                  "max_rate = GREATEST(suspects.max_rate, excluded.max_rate), "
                  "max_points = GREATEST(suspects.max_points, excluded.max_points), "
                  "last_at = GREATEST(suspects.last_at, excluded.last_at), "
                  "battle_id = CASE WHEN excluded.battle_id = '' OR excluded.last_at < suspects.last_at THEN suspects.battle_id ELSE excluded.battle_id END, "
                  "battle_ms = CASE WHEN excluded.battle_id = '' OR excluded.last_at < suspects.last_at THEN suspects.battle_ms ELSE excluded.battle_ms END",
                  PgParams()
                      .Bind(r.loginId)
                      .Bind(static_cast<int64_t>(r.refused))
                      .Bind(static_cast<int64_t>(r.rateOff))
                      .Bind(static_cast<int64_t>(r.pointsOver))
                      .Bind(r.maxRate)
                      .Bind(r.maxPoints)
                      .Bind(r.lastAt)
                      .Bind(r.battle.id)
                      .Bind(r.battle.ms));
        return StoreStatus::Ok;
    });
}

std::vector<ClaimMatch> PgTrust::AddWitnessedResults(const std::vector<ResultRecord>& results)
{
    std::vector<ClaimMatch> matched;
    _db.Write(results.empty() ? "" : results.front().loginId, [&](PgConnection& c) {
        matched.clear();
        for (const auto& r : results)
            c.Run("INSERT INTO judge_results(login_id, win, rate, points, at_ms, battle_id, battle_ms) "
                  "VALUES($1, $2, $3, $4, $5, $6, $7)",
                  PgParams()
                      .Bind(r.loginId)
                      .Bind(r.win ? 1 : 0)
                      .Bind(r.rate)
                      .Bind(static_cast<int64_t>(r.points))
                      .Bind(r.atMs)
                      .Bind(r.battle.id)
                      .Bind(r.battle.ms));
        // Locked in one order, so that two kills of the same pair judged at once take turns.
        std::set<std::string> accounts;
        for (const auto& r : results) accounts.insert(r.loginId);
        for (const auto& a : accounts) LockAccount(c, a);
        for (const auto& a : accounts)
            for (auto& m : MatchClaims(c, a)) matched.push_back(std::move(m));
        return StoreStatus::Ok;
    });
    return matched;
}

StoreStatus PgTrust::AddClaim(const ClaimRecord& claim, size_t maxPending, std::vector<ClaimMatch>& matched)
{
    // A full queue refuses before the function takes the account's lock: a flood of claims
    // then writes nothing and waits for no one. The function checks again under the lock.
    return _db.Write(claim.loginId,
                     "SELECT CASE WHEN (SELECT COUNT(*) FROM judge_claims WHERE login_id = $1) >= $7 THEN -1 "
                     "ELSE add_judge_claim($1, $2, $3, $4, $5, $6, $7) END",
                     PgParams()
                         .Bind(claim.loginId)
                         .Bind(claim.win ? 1 : 0)
                         .Bind(claim.rate)
                         .Bind(static_cast<int64_t>(claim.points))
                         .Bind(claim.atMs)
                         .Bind(claim.unixAt)
                         .Bind(static_cast<int64_t>(maxPending)),
                     [&](PgConnection& c, const PgResult& kept) {
                         const int64_t waiting = kept.Int(0, 0);
                         if (waiting < 0) return StoreStatus::Exists;
                         matched.clear();
                         // The function holds the account's lock for the rest of the transaction.
                         if (waiting > 0) matched = MatchClaims(c, claim.loginId);
                         return StoreStatus::Ok;
                     });
}

std::vector<ClaimRecord> PgTrust::TakeStaleClaims(int64_t claimsBefore, int64_t resultsBefore)
{
    std::vector<ClaimRecord> stale;
    _db.Write("", [&](PgConnection& c) {
        stale.clear();
        // Rows another node is taking (or pairing) at this moment are left to it: each stale
        // claim still comes back once, and neither node waits for the other's batch.
        PgResult r = c.Run(
            "DELETE FROM judge_claims WHERE seq IN (SELECT seq FROM judge_claims WHERE at_ms < $1 FOR UPDATE SKIP LOCKED) "
            "RETURNING login_id, win, rate, points, at_ms, unix_at",
            PgParams().Bind(claimsBefore));
        for (int i = 0; i < r.Rows(); ++i)
            stale.push_back({r.Text(i, 0), r.Int(i, 1) == 1, static_cast<int16_t>(r.Int(i, 2)),
                             static_cast<uint32_t>(r.Int(i, 3)), r.Int(i, 4), r.Int(i, 5)});
        c.Run("DELETE FROM judge_results WHERE seq IN (SELECT seq FROM judge_results WHERE at_ms < $1 FOR UPDATE SKIP LOCKED)",
              PgParams().Bind(resultsBefore));
        return StoreStatus::Ok;
    });
    return stale;
}

std::vector<SuspectRecord> PgTrust::ListSuspects(int limit)
{
    std::vector<SuspectRecord> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run(
            "SELECT login_id, refused, rate_off, points_over, max_rate, max_points, last_at, battle_id, battle_ms FROM suspects "
            "ORDER BY last_at DESC, login_id LIMIT $1",
            PgParams().Bind(limit));
        for (int i = 0; i < r.Rows(); ++i)
            out.push_back({r.Text(i, 0), static_cast<uint32_t>(r.Int(i, 1)), static_cast<uint32_t>(r.Int(i, 2)),
                           static_cast<uint32_t>(r.Int(i, 3)), r.Int(i, 4), r.Int(i, 5), r.Int(i, 6),
                           {r.Text(i, 7), r.Int(i, 8)}});
    });
    return out;
}

StoreStatus PgTrust::AddFarmedKills(const std::vector<WitnessedKillRecord>& kills)
{
    return _db.Write("", [&](PgConnection& c) {
        for (const auto& k : kills)
            c.Run("INSERT INTO farmed_pairs(killer, victim, kills, last_at, battle_id, battle_ms) VALUES($1, $2, 1, $3, $4, $5) "
                  "ON CONFLICT(killer, victim) DO UPDATE SET kills = farmed_pairs.kills + 1, "
                  "last_at = GREATEST(farmed_pairs.last_at, excluded.last_at), battle_id = excluded.battle_id, "
                  "battle_ms = excluded.battle_ms",
                  PgParams().Bind(k.killer).Bind(k.victim).Bind(k.at).Bind(k.battle).Bind(k.battleMs));
        return StoreStatus::Ok;
    });
}

std::vector<FarmedPairRecord> PgTrust::ListFarmedPairs(int limit)
{
    std::vector<FarmedPairRecord> out;
    _db.Read([&](PgConnection& c) {
        PgResult r = c.Run("SELECT killer, victim, kills, last_at, battle_id, battle_ms FROM farmed_pairs "
                           "ORDER BY last_at DESC, killer, victim LIMIT $1",
                           PgParams().Bind(limit));
        for (int i = 0; i < r.Rows(); ++i)
            out.push_back(
                {r.Text(i, 0), r.Text(i, 1), static_cast<uint32_t>(r.Int(i, 2)), r.Int(i, 3), {r.Text(i, 4), r.Int(i, 5)}});
    });
    return out;
}

}  // namespace server::webapi
