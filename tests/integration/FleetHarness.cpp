#include "tests/integration/FleetHarness.h"

#include <chrono>

#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

namespace testing_support {

common::Settings BotSettingsFor(const GameServers& servers)
{
    common::Settings s;
    for (const auto& [key, value] : servers.ClientSettings()) s.SetNamed(key, value);
    s.Set(common::setting::peer_timeout, "10");
    return s;
}

nlohmann::json StoredPlayer(const webapi_test::Server& web, const std::string& id)
{
    std::string out;
    if (web.Admin({"player", id}, &out) != 0) return nullptr;
    // With exceptions off, unparsable output gives a discarded value rather than a throw; null
    // means the command failed.
    return nlohmann::json::parse(out, nullptr, false);
}

FleetThread::FleetThread(const bots::BotOptions& options, common::Settings settings)
    : _fleet(std::make_unique<bots::BotFleet>(options, std::move(settings)))
{
    std::promise<void> finished;
    _finished = finished.get_future();
    _thread = std::thread([this, finished = std::move(finished)]() mutable {
        _fleet->Run({}, [this] { return _stop.load(); });
        _ended = true;
        finished.set_value();
    });
}

FleetThread::~FleetThread() { Finish(); }

bool FleetThread::WaitFor(const std::function<bool()>& done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before _ended, so one that already holds counts even after the run
    // is over.
    while (!done()) {
        if (_ended || std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool FleetThread::AllInBattle()
{
    const auto& clients = _fleet->Clients();
    // Checked first, because a short or empty client list could otherwise pass the loop below.
    if (clients.size() != static_cast<size_t>(_fleet->Options().count)) return false;
    for (const auto& c : clients)
        if (!c->Status().inBattle) return false;
    return true;
}

void FleetThread::Finish()
{
    _stop = true;
    // The thread is no longer joinable after the first call, so the destructor can call Finish
    // again.
    if (_thread.joinable()) JoinWithin(_thread, _finished, "the bot fleet stopping");
}

}  // namespace testing_support
