#pragma once
// Bots against the real services in a test: a fleet running on a thread of its own while
// the test watches its clients, breaks a service and ends the run; and the web API's
// stored record of a player as pomtaro-admin prints it.
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/pomtaro-bots/BotFleet.h"

namespace webapi_test {
class Server;
}

namespace testing_support {

class GameServers;

// The bots' settings for these servers. The services' peer time-out is generous: bots on a
// loaded machine must not be taken for lost.
common::Settings BotSettingsFor(const GameServers& servers);

// pomtaro-admin player ID; null when it fails.
nlohmann::json StoredPlayer(const webapi_test::Server& web, const std::string& id);

class FleetThread {
public:
    FleetThread(const bots::BotOptions& options, common::Settings settings);
    ~FleetThread();

    bots::BotFleet& Fleet() { return *_fleet; }
    // Checks done() every 100 ms until it holds; false after the deadline or when the run ended.
    bool WaitFor(const std::function<bool()>& done, double seconds);
    bool AllInBattle();
    // Asks the bots to stop (after their cease-fire) and waits for the results.
    void Finish();

private:
    std::unique_ptr<bots::BotFleet> _fleet;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _ended{false};
    std::future<void> _finished;
    std::thread _thread;
};

}  // namespace testing_support
