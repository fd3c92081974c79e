#include "server/webapi/ClaimJudge.h"

#include <algorithm>
#include <cstdlib>

#include "common/Log.h"

namespace server::webapi {

namespace {
// A claim beyond these waits no longer: it is refused at once.
constexpr size_t kMaxPendingPerAccount = 64;
// Witnessed results nobody claimed are forgotten after this.
constexpr double kKeepResults = 600;
}  // namespace

ClaimJudge::ClaimJudge(Store& store, double holdSeconds) : _store(store), _hold(holdSeconds) {}

ClaimJudge::~ClaimJudge() { Flush(); }

void ClaimJudge::Witnessed(const KillOutcome& o, double now)
{
    if (!o.applied || o.killer.empty()) return;  // a death without a killer is never claimed
    std::lock_guard lock(_mutex);
    Account& killer = _accounts[o.killer];
    killer.wins.push_back({o.killerRate, o.killerPoints, now});
    Match(o.killer, killer);
    Account& victim = _accounts[o.victim];
    victim.losses.push_back({o.victimRate, o.victimPoints, now});
    Match(o.victim, victim);
}

void ClaimJudge::Claim(const std::string& loginId, bool win, int16_t rate, uint32_t points, double now, int64_t unixNow)
{
    std::lock_guard lock(_mutex);
    Account& a = _accounts[loginId];
    Claimed c{win, rate, points, now, unixNow};
    if (a.pending.size() >= kMaxPendingPerAccount) {
        ++Suspect(loginId, c).refused;
        return;
    }
    a.pending.push_back(c);
    Match(loginId, a);
}

SuspectRecord& ClaimJudge::Suspect(const std::string& loginId, const Claimed& c)
{
    SuspectRecord& s = _unsaved[loginId];
    s.loginId = loginId;
    s.maxRate = std::max<int64_t>(s.maxRate, c.rate);
    s.maxPoints = std::max<int64_t>(s.maxPoints, c.points);
    s.lastAt = std::max(s.lastAt, c.unixAt);
    return s;
}

void ClaimJudge::Match(const std::string& loginId, Account& a)
{
    for (auto it = a.pending.begin(); it != a.pending.end();) {
        std::deque<Result>& results = it->win ? a.wins : a.losses;
        if (results.empty()) {
            ++it;
            continue;
        }
        const Result r = results.front();
        results.pop_front();
        if (std::abs(int(it->rate) - int(r.rate)) > kSlack) ++Suspect(loginId, *it).rateOff;
        if (int64_t(it->points) > int64_t(r.points) + kSlack) ++Suspect(loginId, *it).pointsOver;
        it = a.pending.erase(it);
    }
}

void ClaimJudge::Tick(double now)
{
    {
        std::lock_guard lock(_mutex);
        for (auto it = _accounts.begin(); it != _accounts.end();) {
            Account& a = it->second;
            while (!a.pending.empty() && now - a.pending.front().at > _hold) {
                ++Suspect(it->first, a.pending.front()).refused;
                a.pending.pop_front();
            }
            for (auto* results : {&a.wins, &a.losses})
                while (!results->empty() && now - results->front().at > kKeepResults) results->pop_front();
            const bool idle = a.pending.empty() && a.wins.empty() && a.losses.empty();
            it = idle ? _accounts.erase(it) : std::next(it);
        }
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
