#pragma once
// Whether a death the relay saw is a kill worth a record. A victim's device names its killer,
// so two accounts of one player could farm kills by a death a second. A kill counts only
// when it could have happened: the killer fired a shot, recently and near enough to the
// victim's last known place to have reached it, and the victim had lived a while since it
// entered or respawned. A plausible kill of the same victim by the same killer counts at most
// a few times in a window; past that it is reported as not counted, for operators.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/Settings.h"
#include "common/Value.h"

namespace server {

class KillWitness {
public:
    struct Options {
        double minAliveSeconds = 1;  // since entering or respawning
        int pairKills = 3;           // counted kills of one victim by one killer per window
        double pairWindowSeconds = 600;
    };
    static Options From(const common::Settings& settings);

    // One member's life as the relay saw it.
    class Life {
    public:
        Life() = default;
        explicit Life(double now) : _since(now) {}

    private:
        friend class KillWitness;
        struct Shot {
            double at;
            float x, z;
        };
        double _since = 0;
        bool _dead = false;
        bool _placed = false;
        float _x = 0, _z = 0;
        std::deque<Shot> _shots;  // the newest few
    };

    // A death to report: no killer for a death without one (or an implausible kill).
    struct Death {
        std::string killer;
        bool counted = true;
    };

    explicit KillWitness(Options options);

    // Every relayed call of a member, with the member its death names (none: no such other
    // member). Keeps the member's shots and place; a death once per life.
    std::optional<Death> Saw(Life& self, const std::string& selfLogin, int method, const common::ValueList& args,
                             const Life* killer, const std::string& killerLogin, double now);

private:
    bool Reached(const Life& killer, const Life& victim, double now) const;
    bool PairCounts(const std::string& killer, const std::string& victim, double now);
    static void Place(Life& life, int64_t packed);

    const Options _options;
    const int _shoot, _dead, _respawn, _transform, _jumpEnd;
    std::map<std::pair<std::string, std::string>, std::deque<double>> _pairs;  // counted kills' times
    double _lastPrune = 0;
};

}  // namespace server
