#include "server/webapi/ClaimJudge.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "common/Log.h"
#include "server/webapi/BattleGoingOn.h"

namespace server::webapi {

namespace {
// A claim beyond these waits no longer: it is refused at once.
constexpr size_t kMaxPendingPerAccount = 64;
// Witnessed results nobody claimed are forgotten after this.
constexpr int64_t kKeepResultsMs = 600 * 1000;

int64_t WallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ClaimJudge::ClaimJudge(Store& store, double holdSeconds) : _store(store), _hold(holdSeconds) {}

ClaimJudge::~ClaimJudge() { Flush(); }

void ClaimJudge::Witnessed(const KillOutcome& o)
{
    if (!o.applied || o.killer.empty()) return;  // a death without a killer is never claimed
    const int64_t now = WallMs();
    Judge(_store.AddWitnessedResults(
        {{o.killer, true, o.killerRate, o.killerPoints, now, o.battle},
         {o.victim, false, o.victimRate, o.victimPoints, now, o.battle}}));
}

void ClaimJudge::Claim(const std::string& loginId, bool win, int16_t rate, uint32_t points, int64_t unixNow)
{
    const ClaimRecord c{loginId, win, rate, points, WallMs(), unixNow};
    std::vector<ClaimMatch> matched;
    switch (_store.AddClaim(c, kMaxPendingPerAccount, matched)) {
    case StoreStatus::Ok: return Judge(matched);
    case StoreStatus::Exists: {  // too many wait already: refused at once
        const BattleMoment battle = BattleGoingOn(_store, loginId, unixNow);
        std::lock_guard lock(_mutex);
        ++Suspect(c, battle).refused;
        return;
    }
    default: common::Log::Error("webapi: a battle claim of " + loginId + " could not be kept for judging");
    }
}

SuspectRecord& ClaimJudge::Suspect(const ClaimRecord& c, const BattleMoment& battle)
{
    SuspectRecord& s = _unsaved[c.loginId];
    // The latest claim counted names the battle; an older one judged later does not replace it.
    if (!battle.id.empty() && c.unixAt >= s.lastAt) s.battle = battle;
    s.loginId = c.loginId;
    s.maxRate = std::max<int64_t>(s.maxRate, c.rate);
    s.maxPoints = std::max<int64_t>(s.maxPoints, c.points);
    s.lastAt = std::max(s.lastAt, c.unixAt);
    return s;
}

void ClaimJudge::Judge(const std::vector<ClaimMatch>& matched)
{
    std::lock_guard lock(_mutex);
    for (const ClaimMatch& m : matched) {
        if (std::abs(int(m.claim.rate) - int(m.rate)) > kSlack) ++Suspect(m.claim, m.battle).rateOff;
        if (int64_t(m.claim.points) > int64_t(m.points) + kSlack) ++Suspect(m.claim, m.battle).pointsOver;
    }
}

void ClaimJudge::Tick()
{
    const int64_t now = WallMs();
    const auto stale = _store.TakeStaleClaims(now - static_cast<int64_t>(_hold * 1000), now - kKeepResultsMs);
    // No kill answered these: the battle each claimant was in when claiming stands for them.
    std::vector<BattleMoment> battles;
    for (const ClaimRecord& c : stale) battles.push_back(BattleGoingOn(_store, c.loginId, c.unixAt));
    {
        std::lock_guard lock(_mutex);
        for (size_t i = 0; i < stale.size(); ++i) ++Suspect(stale[i], battles[i]).refused;
    }
    Flush();
}

void ClaimJudge::Flush()
{
    std::vector<SuspectRecord> records;
    {
        std::lock_guard lock(_mutex);
        if (_unsaved.empty()) return;
        // Copied and cleared under the lock, so that logging and the store call can run without
        // it.
        for (auto& [id, s] : _unsaved) records.push_back(s);
        _unsaved.clear();
    }
    for (const auto& s : records)
        common::Log::Warning("webapi: battle claims of " + s.loginId + " went past what the room service saw (" +
                             std::to_string(s.refused) + " unanswered, " + std::to_string(s.rateOff) + " other rate, " +
                             std::to_string(s.pointsOver) + " more points)");
    if (_store.AddSuspicion(records) != StoreStatus::Ok) common::Log::Error("webapi: suspects not saved");
}

}  // namespace server::webapi
