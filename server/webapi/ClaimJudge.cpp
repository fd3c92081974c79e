#include "server/webapi/ClaimJudge.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "common/Log.h"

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
        {{o.killer, true, o.killerRate, o.killerPoints, now}, {o.victim, false, o.victimRate, o.victimPoints, now}}));
}

void ClaimJudge::Claim(const std::string& loginId, bool win, int16_t rate, uint32_t points, int64_t unixNow)
{
    const ClaimRecord c{loginId, win, rate, points, WallMs(), unixNow};
    std::vector<ClaimMatch> matched;
    switch (_store.AddClaim(c, kMaxPendingPerAccount, matched)) {
    case StoreStatus::Ok: return Judge(matched);
    case StoreStatus::Exists: {  // too many wait already: refused at once
        std::lock_guard lock(_mutex);
        ++Suspect(c).refused;
        return;
    }
    default: common::Log::Error("webapi: a battle claim of " + loginId + " could not be kept for judging");
    }
}

SuspectRecord& ClaimJudge::Suspect(const ClaimRecord& c)
{
    SuspectRecord& s = _unsaved[c.loginId];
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
        if (std::abs(int(m.claim.rate) - int(m.rate)) > kSlack) ++Suspect(m.claim).rateOff;
        if (int64_t(m.claim.points) > int64_t(m.points) + kSlack) ++Suspect(m.claim).pointsOver;
    }
}

void ClaimJudge::Tick()
{
    const int64_t now = WallMs();
    const auto stale = _store.TakeStaleClaims(now - static_cast<int64_t>(_hold * 1000), now - kKeepResultsMs);
    {
        std::lock_guard lock(_mutex);
        for (const ClaimRecord& c : stale) ++Suspect(c).refused;
    }
    Flush();
}

void ClaimJudge::Flush()
{
    std::vector<SuspectRecord> records;
    {
        std::lock_guard lock(_mutex);
        if (_unsaved.empty()) return;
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
