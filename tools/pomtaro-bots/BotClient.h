#pragma once
// One bot: a whole game client (its own engine, from the boot scene on) on a thread of its
// own, run in real time, with a brain that plays it. The fleet reads its status while it
// runs and its result once it has stopped.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/Settings.h"
#include "tools/pomtaro-bots/BotPlan.h"
#include "tools/pomtaro-bots/BotReport.h"

namespace bots {

struct BotStatus {
    std::string scene;
    bool inBattle = false;
    uint32_t kills = 0, deaths = 0;
};

class BotClient {
public:
    // settings: the client's settings; dataDir: this bot's device; offscreen: render (for pictures).
    BotClient(BotPlan plan, common::Settings settings, std::string dataDir, bool offscreen,
              const std::atomic<BotPhase>& phase);
    ~BotClient();
    BotClient(const BotClient&) = delete;
    BotClient& operator=(const BotClient&) = delete;

    void Start();
    // After the fleet's phase turned to Stop: waits until the bot has settled and ended.
    void Join();
    BotStatus Status() const;
    // Valid after Join.
    BotResult Result() const;
    std::vector<std::string> PopupsSeen() const;
    const std::string& LoginId() const { return _plan.loginId; }

private:
    void Run();

    BotPlan _plan;
    common::Settings _settings;
    std::string _dataDir;
    bool _offscreen;
    const std::atomic<BotPhase>& _phase;

    mutable std::mutex _mutex;
    BotStatus _status;
    BotResult _result;
    std::vector<std::string> _popupsSeen;
    std::thread _thread;
};

}  // namespace bots
