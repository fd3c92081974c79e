#pragma once
// Many bots in one process, one client thread each: it makes their plans (accounts, rooms,
// who leaves when), starts them a little apart, shows progress, stops them together and
// collects what they report. The bots of one room get the same room name; the first of
// them creates the room.
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/pomtaro-bots/BotClient.h"
#include "tools/pomtaro-bots/BotOptions.h"

namespace bots {

class BotFleet {
public:
    // settings: the client's settings as the bots use them. Throws std::runtime_error when the
    // events file, the accounts file or a folder cannot be made.
    BotFleet(const BotOptions& options, common::Settings settings);
    ~BotFleet();

    // Plays until the options' seconds have passed, or stop() says so (checked from the
    // fleet's thread; a cease-fire of a few seconds still follows); progress lines go to
    // progress when it is set.
    void Run(const std::function<void(const std::string&)>& progress = {}, const std::function<bool()>& stop = {});
    const std::vector<BotResult>& Results() const { return _results; }
    // Every bot reached a battle and none saw an error.
    bool AllWell() const;
    // The clients, for tests that look at them after the run.
    const std::vector<std::unique_ptr<BotClient>>& Clients() const { return _clients; }
    double Elapsed() const { return _elapsed; }
    const BotOptions& Options() const { return _options; }
    // Deaths so far (any thread).
    int Deaths();

private:
    std::vector<BotPlan> MakePlans();
    void OnDeath(const DeathEvent& e);

    BotOptions _options;
    common::Settings _settings;
    std::string _dataDir;
    bool _ownDataDir = false;
    std::atomic<BotPhase> _phase{BotPhase::Play};
    std::chrono::steady_clock::time_point _start;
    std::vector<std::unique_ptr<BotClient>> _clients;
    std::vector<BotResult> _results;
    std::mutex _eventsMutex;
    std::ofstream _events;
    int _deaths = 0;
    double _elapsed = 0;
};

// The client's settings for the bots: the settings file and POMTARO_<KEY> overrides as the
// game reads them, with the services' host replaced when one is given.
common::Settings BotSettings(const std::string& configFile, const std::string& host);

}  // namespace bots
