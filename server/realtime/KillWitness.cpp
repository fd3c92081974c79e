#include "server/realtime/KillWitness.h"

#include <algorithm>
#include <cmath>

#include "common/RemoteCalls.h"

namespace server {

namespace {
// The longest a shot of the game lives (a mine waits half a minute) and the farthest one
// flies, with room for lag: a kill needs a shot of the killer within both.
constexpr double kShotSeconds = 32;
constexpr float kShotReach = 70;
constexpr size_t kShotsKept = 32;
}  // namespace

KillWitness::Options KillWitness::From(const common::Settings& s)
{
    return {s.Get(common::setting::kill_min_alive_ms) / 1000.0, s.Get(common::setting::kill_pair_limit), double(s.Get(common::setting::kill_pair_window))};
}

KillWitness::KillWitness(Options options)
    : _options(options),
      _shoot(common::FindRemoteCall("RPCShoot")),
      _dead(common::FindRemoteCall("RPCDead")),
      _respawn(common::FindRemoteCall("RPCRespawn")),
      _transform(common::FindRemoteCall("RPCUpdateTransform")),
      _jumpEnd(common::FindRemoteCall("RPCJumpEnd"))
{
}

void KillWitness::Place(Life& life, int64_t packed)
{
    // Packed transforms: x, height, z in hundredths and the heading, 16 bits each.
    life._x = static_cast<int16_t>(packed & 0xFFFF) / 100.0f;
    life._z = static_cast<int16_t>((packed >> 32) & 0xFFFF) / 100.0f;
    life._placed = true;
}

std::optional<KillWitness::Death> KillWitness::Saw(Life& self, const std::string& selfLogin, int method,
                                                   const common::ValueList& args, const Life* killer,
                                                   const std::string& killerLogin, double now)
{
    // The table has checked every argument's type before a call reaches here.
    if (method == _transform || method == _jumpEnd) Place(self, std::get<int64_t>(args[1]));
    if (method == _shoot) {
        Place(self, std::get<int64_t>(args[4]));
        Life origin;
        Place(origin, std::get<int64_t>(args[3]));
        self._shots.push_back({now, origin._x, origin._z});
        if (self._shots.size() > kShotsKept) self._shots.pop_front();
    }
    if (method == _respawn && self._dead) {
        self._dead = false;
        self._since = now;
        Place(self, std::get<int64_t>(args[1]));
    }
    if (method != _dead || self._dead) return std::nullopt;
    self._dead = true;
    if (!killer) return Death{};
    const bool livedLongEnough = now - self._since >= _options.minAliveSeconds;
    if (!livedLongEnough || !Reached(*killer, self, now)) return Death{};  // a death, but nobody's kill
    return Death{killerLogin, PairCounts(killerLogin, selfLogin, now)};
}

bool KillWitness::Reached(const Life& killer, const Life& victim, double now) const
{
    for (const Life::Shot& s : killer._shots) {
        if (now - s.at > kShotSeconds) continue;
        if (!victim._placed || std::hypot(s.x - victim._x, s.z - victim._z) <= kShotReach) return true;
    }
    return false;
}

bool KillWitness::PairCounts(const std::string& killer, const std::string& victim, double now)
{
    if (_options.pairKills <= 0) return true;
    const double window = _options.pairWindowSeconds;
    if (now - _lastPrune >= window) {
        _lastPrune = now;
        std::erase_if(_pairs, [&](const auto& p) { return p.second.empty() || now - p.second.back() >= window; });
    }
    std::deque<double>& times = _pairs[{killer, victim}];
    while (!times.empty() && now - times.front() >= window) times.pop_front();
    if (static_cast<int>(times.size()) >= _options.pairKills) return false;
    times.push_back(now);
    return true;
}

}  // namespace server
