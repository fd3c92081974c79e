#include "tools/pomtaro-bots/BotClient.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/Log.h"
#include "engine/net/TransportBackend.h"
#include "engine/platform/ClientEngine.h"
#include "engine/web/WebBackend.h"
#include "game/scenes/GameScenes.h"
#include "game/web/NetworkManager.h"
#include "tools/pomtaro-bots/BotBrain.h"
#include "tools/pomtaro-bots/BotDrop.h"

namespace bots {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(33333);  // the game's 30 frames a second
constexpr float kMaxDelta = 0.25f;                         // a late frame catches up at most this much
constexpr auto kSettleLimit = std::chrono::seconds(15);    // for the last reports to the web API
}  // namespace

BotClient::BotClient(BotPlan plan, common::Settings settings, std::string dataDir, bool offscreen,
                     const std::atomic<BotPhase>& phase)
    : _plan(std::move(plan)), _settings(std::move(settings)), _dataDir(std::move(dataDir)), _offscreen(offscreen),
      _phase(phase)
{
}

BotClient::~BotClient()
{
    if (_thread.joinable()) _thread.join();
}

void BotClient::Start() { _thread = std::thread([this] { Run(); }); }

void BotClient::Join()
{
    if (_thread.joinable()) _thread.join();
}

BotStatus BotClient::Status() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _status;
}

BotResult BotClient::Result() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _result;
}

std::vector<std::string> BotClient::PopupsSeen() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _popupsSeen;
}

void BotClient::Run()
{
    // Each bot's engine log goes to its device folder: a hundred clients on one terminal say nothing.
    std::ofstream log(std::filesystem::path(_dataDir) / "client.log", std::ios::app);
    common::Log::SetThreadSink([&log](common::LogLevel level, const std::string& line) {
        log << (level == common::LogLevel::Error ? "error: " : level == common::LogLevel::Warning ? "warning: " : "")
            << line << "\n";
    });
    struct SinkReset {
        ~SinkReset() { common::Log::SetThreadSink({}); }
    } sinkReset;
    engine::EngineOptions options;
    options.settings = _settings;
    options.dataDir = _dataDir;
    options.randomSeed = _plan.seed;
    engine::PlatformOptions platform;
    platform.display = _offscreen ? engine::DisplayMode::Offscreen : engine::DisplayMode::Headless;
    std::unique_ptr<engine::ClientEngine> client;
    try {
        client = std::make_unique<engine::ClientEngine>(std::move(options), platform);
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(_mutex);
        _result.id = _plan.loginId;
        _result.errors.push_back(std::string("the client did not start: ") + e.what());
        return;
    }
    engine::ClientEngine& engine = *client;
    game::RegisterGameScenes();
    engine.LoadSceneNow(game::kBootSceneName);
    BotBrain brain(_plan);
    BotDrop drop(_plan.dropAt, _plan.dropFor);

    auto publish = [&](bool final) {
        std::lock_guard<std::mutex> lock(_mutex);
        BotResult r = brain.Result();
        _status = {brain.Scene(), brain.InBattle(), r.kills, r.deaths};
        if (auto* net = engine.Get<engine::net::EnetTransportBackend>()) {
            r.sent = net->Traffic().sent;
            r.received = net->Traffic().received;
        }
        r.reconnects = drop.Reconnects();
        r.seatsKept = drop.SeatsKept();
        if (final || _popupsSeen.size() != brain.PopupsSeen().size()) _popupsSeen = brain.PopupsSeen();
        _result = std::move(r);
    };

    const Clock::time_point started = Clock::now();
    Clock::time_point last = started, next = last, publishAt = last;
    auto frame = [&] {
        Clock::time_point now = Clock::now();
        float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kMaxDelta);
        last = now;
        engine.Step(dt);
        next += kFrame;
        if (now > next + kFrame * 8) next = now;  // far behind: drop frames rather than race
        std::this_thread::sleep_until(next);
        if (now >= publishAt) {
            publish(false);
            publishAt = now + std::chrono::milliseconds(500);
        }
    };
    try {
        while (_phase.load() != BotPhase::Stop && !engine.QuitRequested()) {
            brain.Think(engine.GetTime().time, _phase.load());
            drop.Frame(engine, std::chrono::duration<double>(Clock::now() - _plan.start).count());
            frame();
        }
        // What was reported must arrive before the numbers are read.
        auto* web = engine.Get<engine::WebBackend>();
        Clock::time_point settle = Clock::now() + kSettleLimit;
        while (((web && web->InFlight() > 0) || game::NetworkManager::IsBusy()) && Clock::now() < settle) {
            brain.Think(engine.GetTime().time, BotPhase::Stop);
            frame();
        }
        brain.Think(engine.GetTime().time, BotPhase::Stop);
        publish(true);
        const engine::TimeState& t = engine.GetTime();
        common::Log::Info("bot: " + std::to_string(t.frameCount) + " frames, " + std::to_string(t.time) +
                          " s of game time in " +
                          std::to_string(std::chrono::duration<double>(Clock::now() - started).count()) + " s");
        if (web && web->InFlight() > 0) {
            std::lock_guard<std::mutex> lock(_mutex);
            _result.errors.push_back("reports to the web API still unanswered at the end");
        }
    } catch (const std::exception& e) {
        publish(true);
        std::lock_guard<std::mutex> lock(_mutex);
        _result.errors.push_back(std::string("the client failed: ") + e.what());
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_result.reachedBattle) _result.errors.push_back("never reached a battle");
}

}  // namespace bots
