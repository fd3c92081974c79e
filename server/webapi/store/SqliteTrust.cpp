#include "server/webapi/store/SqliteTrust.h"

#include <sqlite3.h>

#include <ctime>
#include <stdexcept>

#include "common/Log.h"
#include "common/Rating.h"
#include "server/webapi/store/ClaimPairing.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteReadLease.h"
#include "server/webapi/store/StoreFigures.h"

namespace server::webapi {

namespace {

// Tickets live a day at most (ticket_lifetime); older entries void nothing.
constexpr int64_t kKeepSeconds = 86400 + 3600;

struct Standing {
    int16_t rate = 0;
    uint32_t points = 0;
};

std::optional<Standing> StandingOf(SqliteConnection& c, const std::string& loginId)
{
    auto st = c.Prepare("SELECT rate, player_point FROM users WHERE player_id = ?");
    st.Bind(loginId);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return Standing{static_cast<int16_t>(st.Int(0)), static_cast<uint32_t>(st.Int(1))};
}

bool SetStanding(SqliteConnection& c, const std::string& loginId, const Standing& s, bool win)
{
    auto st = c.Prepare(
        "UPDATE users SET rate = ?, player_point = ?, wincount = MIN(wincount + ?, 4294967295), "
        "losecount = MIN(losecount + ?, 4294967295) WHERE player_id = ?");
    st.Bind(s.rate).Bind(static_cast<int64_t>(s.points)).Bind(win ? 1 : 0).Bind(win ? 0 : 1).Bind(loginId);
    return st.Step() == SQLITE_DONE;
}

// The kill moves both records as every device in the room moved them.
bool ApplyKill(SqliteConnection& c, KillOutcome& o)
{
    if (o.killer.empty()) {
        auto st = c.Prepare("UPDATE users SET losecount = MIN(losecount + 1, 4294967295) WHERE player_id = ?");
        st.Bind(o.victim);
        return st.Step() == SQLITE_DONE && c.Changes() > 0;
    }
    auto killer = StandingOf(c, o.killer);
    auto victim = StandingOf(c, o.victim);
    if (!killer || !victim) return false;
    const common::KillRating k = common::RateKill(killer->rate, victim->rate);
    Standing k2{k.killerRate, common::SaturatedAdd(killer->points, uint64_t(k.gain) + common::kKillPoints)};
    Standing v2{k.victimRate, common::SaturatedAdd(victim->points, common::kDeathPoints)};
    if (!SetStanding(c, o.killer, k2, true) || !SetStanding(c, o.victim, v2, false)) return false;
    o.killerRate = k2.rate;
    o.killerPoints = k2.points;
    o.victimRate = v2.rate;
    o.victimPoints = v2.points;
    return true;
}

// Pairs the account's waiting claims and results and takes the pairs out of the store.
std::vector<ClaimMatch> MatchClaims(SqliteConnection& c, const std::string& loginId)
{
    std::vector<WaitingClaim> claims;
    auto cs = c.Prepare(
        "SELECT seq, win, rate, points, at_ms, unix_at FROM judge_claims WHERE login_id = ? ORDER BY seq");
    cs.Bind(loginId);
    while (cs.Step() == SQLITE_ROW)
        claims.push_back({cs.Int(0),
                          {loginId, cs.Int(1) == 1, static_cast<int16_t>(cs.Int(2)), static_cast<uint32_t>(cs.Int(3)),
                           cs.Int(4), cs.Int(5)}});
    if (claims.empty()) return {};
    std::vector<WaitingResult> results;
    auto rs = c.Prepare(
        "SELECT seq, win, rate, points, battle_id, battle_ms FROM judge_results WHERE login_id = ? ORDER BY seq");
    rs.Bind(loginId);
    while (rs.Step() == SQLITE_ROW)
        results.push_back({rs.Int(0), rs.Int(1) == 1, static_cast<int16_t>(rs.Int(2)), static_cast<uint32_t>(rs.Int(3)),
                           {rs.Text(4), rs.Int(5)}});
    Pairing p = PairClaims(claims, results);
    for (int64_t seq : p.claimSeqs) {
        auto del = c.Prepare("DELETE FROM judge_claims WHERE seq = ?");
        del.Bind(seq);
        if (del.Step() != SQLITE_DONE) throw std::runtime_error("cannot take a claim: " + c.Error());
    }
    for (int64_t seq : p.resultSeqs) {
        auto del = c.Prepare("DELETE FROM judge_results WHERE seq = ?");
        del.Bind(seq);
        if (del.Step() != SQLITE_DONE) throw std::runtime_error("cannot take a result: " + c.Error());
    }
    return p.matches;
}

}  // namespace

bool SqliteTrust::PrepareClaims(SqliteConnection& c)
{
    return c.Exec(R"(
CREATE TABLE IF NOT EXISTS judge_claims(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  login_id TEXT NOT NULL,
  win INTEGER NOT NULL,
  rate INTEGER NOT NULL,
  points INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  unix_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS judge_claims_login ON judge_claims(login_id, seq);
CREATE INDEX IF NOT EXISTS judge_claims_at ON judge_claims(at_ms);
CREATE TABLE IF NOT EXISTS judge_results(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  login_id TEXT NOT NULL,
  win INTEGER NOT NULL,
  rate INTEGER NOT NULL,
  points INTEGER NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS judge_results_login ON judge_results(login_id, seq);
CREATE INDEX IF NOT EXISTS judge_results_at ON judge_results(at_ms);
)");
}

bool SqliteTrust::Prepare(SqliteConnection& c)
{
    return c.Exec(R"(
CREATE TABLE IF NOT EXISTS ticket_revocations(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  login_id TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ticket_revocations_login ON ticket_revocations(login_id, at);
CREATE INDEX IF NOT EXISTS ticket_revocations_at ON ticket_revocations(at);
CREATE TABLE IF NOT EXISTS witnessed_kills(
  report_id TEXT PRIMARY KEY,
  room TEXT NOT NULL,
  killer TEXT NOT NULL,
  victim TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS witnessed_kills_at ON witnessed_kills(at);
CREATE TABLE IF NOT EXISTS suspects(
  login_id TEXT PRIMARY KEY,
  refused INTEGER NOT NULL,
  rate_off INTEGER NOT NULL,
  points_over INTEGER NOT NULL,
  max_rate INTEGER NOT NULL,
  max_points INTEGER NOT NULL,
  last_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS farmed_pairs(
  killer TEXT NOT NULL,
  victim TEXT NOT NULL,
  kills INTEGER NOT NULL,
  last_at INTEGER NOT NULL,
  PRIMARY KEY(killer, victim));
)");
}

StoreStatus SqliteTrust::InsertRevocation(SqliteConnection& c, const std::string& loginId, int64_t at)
{
    auto add = c.Prepare("INSERT INTO ticket_revocations(login_id, at) VALUES(?, ?)");
    add.Bind(loginId).Bind(at);
    if (add.Step() != SQLITE_DONE) return StoreStatus::Failed;
    auto old = c.Prepare("DELETE FROM ticket_revocations WHERE at < ?");
    old.Bind(static_cast<int64_t>(std::time(nullptr)) - kKeepSeconds);
    old.Step();
    return StoreStatus::Ok;
}

StoreStatus SqliteTrust::RevokeTickets(const std::string& loginId, int64_t at)
{
    return _db.Write([&](SqliteConnection& c) { return InsertRevocation(c, loginId, at); });
}

std::vector<RevocationRecord> SqliteTrust::RevocationsSince(int64_t since, int64_t notBefore, int limit, int64_t& last)
{
    std::vector<RevocationRecord> out;
    last = 0;
    try {
        auto c = _db.Lease();
        // One snapshot for the end of the log and the entries read.
        if (!c->Exec("BEGIN")) return out;
        try {
            auto top = c->Prepare("SELECT COALESCE(MAX(seq), 0) FROM ticket_revocations");
            if (top.Step() == SQLITE_ROW) last = top.Int(0);
            if (since > last) since = 0;
            auto st = c->Prepare(
                "SELECT seq, login_id, at FROM ticket_revocations WHERE seq > ? AND at >= ? ORDER BY seq LIMIT ?");
            st.Bind(since).Bind(notBefore).Bind(limit);
            while (st.Step() == SQLITE_ROW) out.push_back({st.Int(0), st.Text(1), st.Int(2)});
        } catch (...) {
            c->Exec("ROLLBACK");
            throw;
        }
        c->Exec("COMMIT");
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
    }
    return out;
}

int64_t SqliteTrust::RevokedAt(const std::string& loginId)
{
    int64_t at = 0;
    _db.ReadRows("SELECT COALESCE(MAX(at), 0) FROM ticket_revocations WHERE login_id = ?",
             [&](Statement& st) { st.Bind(loginId); }, [&](const Statement& st) { at = st.Int(0); });
    return at;
}

std::vector<KillOutcome> SqliteTrust::AddWitnessedKills(const std::vector<WitnessedKillRecord>& kills, bool apply,
                                                        StoreStatus* status)
{
    std::vector<KillOutcome> outcomes;
    const StoreStatus stored = _db.Write([&](SqliteConnection& c) {
        outcomes.clear();
        for (const auto& k : kills) {
            auto st = c.Prepare(
                "INSERT INTO witnessed_kills(report_id, room, killer, victim, at, battle_id, battle_ms) "
                "VALUES(?, ?, ?, ?, ?, ?, ?) ON CONFLICT(report_id) DO NOTHING");
            st.Bind(k.reportId).Bind(k.room).Bind(k.killer).Bind(k.victim).Bind(k.at).Bind(k.battle).Bind(k.battleMs);
            if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
            if (c.Changes() == 0) continue;  // sent again after an answer that was lost
            KillOutcome o;
            o.killer = k.killer;
            o.victim = k.victim;
            o.battle = {k.battle, k.battleMs};
            o.applied = apply && ApplyKill(c, o);
            outcomes.push_back(std::move(o));
        }
        auto old = c.Prepare("DELETE FROM witnessed_kills WHERE at < ?");
        old.Bind(static_cast<int64_t>(std::time(nullptr)) - kKeepSeconds);
        old.Step();
        return StoreStatus::Ok;
    });
    if (status) *status = stored;
    if (stored != StoreStatus::Ok) outcomes.clear();
    return outcomes;
}

StoreStatus SqliteTrust::AdjustStanding(const std::string& loginId, int16_t fromRate, uint32_t fromPoints,
                                        int16_t toRate, uint32_t toPoints)
{
    return _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare(
            "UPDATE users SET rate = ?, player_point = ? WHERE player_id = ? AND rate = ? AND player_point = ?");
        st.Bind(toRate).Bind(static_cast<int64_t>(toPoints)).Bind(loginId).Bind(fromRate).Bind(
            static_cast<int64_t>(fromPoints));
        if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
        return c.Changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus SqliteTrust::AddSuspicion(const std::vector<SuspectRecord>& records)
{
    return _db.Write([&](SqliteConnection& c) {
        for (const auto& r : records) {
            auto st = c.Prepare(
                "INSERT INTO suspects(login_id, refused, rate_off, points_over, max_rate, max_points, last_at, battle_id, "
                "battle_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(login_id) DO UPDATE SET "
                "refused = refused + excluded.refused, rate_off = rate_off + excluded.rate_off, "
                "points_over = points_over + excluded.points_over, max_rate = MAX(max_rate, excluded.max_rate), "
                "max_points = MAX(max_points, excluded.max_points), last_at = MAX(last_at, excluded.last_at), "
                "battle_id = CASE WHEN excluded.battle_id = '' OR excluded.last_at < last_at THEN battle_id ELSE excluded.battle_id END, "
                "battle_ms = CASE WHEN excluded.battle_id = '' OR excluded.last_at < last_at THEN battle_ms ELSE excluded.battle_ms END");
            st.Bind(r.loginId)
                .Bind(static_cast<int64_t>(r.refused))
                .Bind(static_cast<int64_t>(r.rateOff))
                .Bind(static_cast<int64_t>(r.pointsOver))
                .Bind(r.maxRate)
                .Bind(r.maxPoints)
                .Bind(r.lastAt)
                .Bind(r.battle.id)
                .Bind(r.battle.ms);
            if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
        }
        return StoreStatus::Ok;
    });
}

std::vector<ClaimMatch> SqliteTrust::AddWitnessedResults(const std::vector<ResultRecord>& results)
{
    std::vector<ClaimMatch> matched;
    _db.Write([&](SqliteConnection& c) {
        matched.clear();
        for (const auto& r : results) {
            auto st = c.Prepare(
                "INSERT INTO judge_results(login_id, win, rate, points, at_ms, battle_id, battle_ms) VALUES(?, ?, ?, ?, ?, ?, ?)");
            st.Bind(r.loginId).Bind(r.win ? 1 : 0).Bind(r.rate).Bind(static_cast<int64_t>(r.points)).Bind(r.atMs).Bind(
                r.battle.id).Bind(r.battle.ms);
            if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
        }
        for (const auto& r : results)
            for (auto& m : MatchClaims(c, r.loginId)) matched.push_back(std::move(m));
        return StoreStatus::Ok;
    });
    return matched;
}

StoreStatus SqliteTrust::AddClaim(const ClaimRecord& claim, size_t maxPending, std::vector<ClaimMatch>& matched)
{
    return _db.Write([&](SqliteConnection& c) {
        auto count = c.Prepare("SELECT COUNT(*) FROM judge_claims WHERE login_id = ?");
        count.Bind(claim.loginId);
        if (count.Step() != SQLITE_ROW) return StoreStatus::Failed;
        if (count.Int(0) >= static_cast<int64_t>(maxPending)) return StoreStatus::Exists;
        auto st = c.Prepare(
            "INSERT INTO judge_claims(login_id, win, rate, points, at_ms, unix_at) VALUES(?, ?, ?, ?, ?, ?)");
        st.Bind(claim.loginId)
            .Bind(claim.win ? 1 : 0)
            .Bind(claim.rate)
            .Bind(static_cast<int64_t>(claim.points))
            .Bind(claim.atMs)
            .Bind(claim.unixAt);
        if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
        matched = MatchClaims(c, claim.loginId);
        return StoreStatus::Ok;
    });
}

std::vector<ClaimRecord> SqliteTrust::TakeStaleClaims(int64_t claimsBefore, int64_t resultsBefore)
{
    std::vector<ClaimRecord> stale;
    _db.Write([&](SqliteConnection& c) {
        stale.clear();
        auto st = c.Prepare(
            "DELETE FROM judge_claims WHERE at_ms < ? RETURNING login_id, win, rate, points, at_ms, unix_at");
        st.Bind(claimsBefore);
        int rc;
        while ((rc = st.Step()) == SQLITE_ROW)
            stale.push_back({st.Text(0), st.Int(1) == 1, static_cast<int16_t>(st.Int(2)),
                             static_cast<uint32_t>(st.Int(3)), st.Int(4), st.Int(5)});
        if (rc != SQLITE_DONE) return StoreStatus::Failed;
        auto old = c.Prepare("DELETE FROM judge_results WHERE at_ms < ?");
        old.Bind(resultsBefore);
        return old.Step() == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
    });
    return stale;
}

std::vector<SuspectRecord> SqliteTrust::ListSuspects(int limit)
{
    std::vector<SuspectRecord> out;
    _db.ReadRows(
        "SELECT login_id, refused, rate_off, points_over, max_rate, max_points, last_at, battle_id, battle_ms FROM suspects "
        "ORDER BY last_at DESC, login_id LIMIT ?",
        [&](Statement& st) { st.Bind(limit); },
        [&](const Statement& st) {
            out.push_back({st.Text(0), static_cast<uint32_t>(st.Int(1)), static_cast<uint32_t>(st.Int(2)),
                           static_cast<uint32_t>(st.Int(3)), st.Int(4), st.Int(5), st.Int(6), {st.Text(7), st.Int(8)}});
        });
    return out;
}

StoreStatus SqliteTrust::AddFarmedKills(const std::vector<WitnessedKillRecord>& kills)
{
    return _db.Write([&](SqliteConnection& c) {
        for (const auto& k : kills) {
            auto st = c.Prepare(
                "INSERT INTO farmed_pairs(killer, victim, kills, last_at, battle_id, battle_ms) VALUES(?, ?, 1, ?, ?, ?) "
                "ON CONFLICT(killer, victim) DO UPDATE SET kills = kills + 1, last_at = MAX(last_at, excluded.last_at), "
                "battle_id = excluded.battle_id, battle_ms = excluded.battle_ms");
            st.Bind(k.killer).Bind(k.victim).Bind(k.at).Bind(k.battle).Bind(k.battleMs);
            if (st.Step() != SQLITE_DONE) return StoreStatus::Failed;
        }
        return StoreStatus::Ok;
    });
}

std::vector<FarmedPairRecord> SqliteTrust::ListFarmedPairs(int limit)
{
    std::vector<FarmedPairRecord> out;
    _db.ReadRows(
        "SELECT killer, victim, kills, last_at, battle_id, battle_ms FROM farmed_pairs "
        "ORDER BY last_at DESC, killer, victim LIMIT ?",
        [&](Statement& st) { st.Bind(limit); },
        [&](const Statement& st) {
            out.push_back({st.Text(0), st.Text(1), static_cast<uint32_t>(st.Int(2)), st.Int(3), {st.Text(4), st.Int(5)}});
        });
    return out;
}

}  // namespace server::webapi
