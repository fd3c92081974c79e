#include "game/ClientRun.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "common/Log.h"
#include "engine/core/Registry.h"
#include "engine/platform/ClientEngine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Font.h"
#include "game/GameBase.h"
#include "game/debug/ScriptRunner.h"
#include "game/debug/StatusLine.h"
#include "game/foundation/MySceneManager.h"
#include "game/replay/BattleReplay.h"
#include "game/scenes/GameScenes.h"
#include "game/web/NetworkManager.h"

namespace game {

namespace {
constexpr float kFixedDelta = 1.0f / 30.0f;
// How long a quitting client waits for the web API to end its session.
constexpr auto kLogoutDeadline = std::chrono::seconds(2);

// SIGTERM and SIGINT end the run as closing the window does. Without a window nothing reads
// the quit event that SDL's own handlers turn them into, so ours come first.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) { g_stopSignal = 1; }

// Creates the directory if need be and writes a file into it.
bool WritableDirectory(const std::string& dir, std::string& why)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    const std::filesystem::path probe = std::filesystem::path(dir) / ".write-test";
    {
        std::ofstream out(probe);
        if (!out || !(out << "ok") || !out.flush()) {
            why = "a file there cannot be written";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

// However the run ends (window closed, a signal, its frames done), the web session ends
// first: otherwise starting again at once is refused as a second login until it times out.
void LogOutBeforeQuitting(ClientEngine& engine)
{
    std::shared_ptr<engine::WebRequest> logout = NetworkManager::EndWebSession();
    if (!logout) return;
    const auto deadline = std::chrono::steady_clock::now() + kLogoutDeadline;
    while (!logout->IsDone() && std::chrono::steady_clock::now() < deadline) {
        engine.Step(kFixedDelta);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!logout->IsDone()) common::Log::Warning("the web API did not answer the log-out before quitting");
}
}  // namespace

int RunClient(const ClientOptions& options)
{
    EngineOptions eo;
    eo.settings = common::Settings::Load(options.configFile);
    eo.dataDir = options.dataDir;
    eo.randomSeed = options.seed;
    eo.screenWidth = options.width;
    eo.screenHeight = options.height;
    PlatformOptions po;
    po.display = options.headless ? DisplayMode::Headless : options.offscreen ? DisplayMode::Offscreen : DisplayMode::Window;
    po.fullscreen = options.fullscreen || eo.settings.Get(common::setting::fullscreen);
    const bool replay = !options.replay.empty();
    if (replay) {
        // A replay is watched on this device alone: no web API, no room or chat service, no ads.
        po.web = po.network = po.ads = Backend::Null;
    }
    // Nobody watches a headless replay: it plays as fast as the frames go.
    const bool fixedStep = options.fixedStep || (replay && options.headless);
    std::unique_ptr<ClientEngine> client;
    // Before SDL starts: it keeps handlers that are already set.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    try {
        client = std::make_unique<ClientEngine>(std::move(eo), po);
    } catch (const std::runtime_error& e) {
        common::Log::Error(e.what());
        if (po.display == DisplayMode::Window) common::Log::Error("no display: try --offscreen or --headless");
        return 1;
    }
    ClientEngine& engine = *client;
    // A client that could not keep its save data or show its text stops now, saying why.
    std::string why;
    if (!WritableDirectory(engine.DataDir(), why)) {
        common::Log::Error("cannot write to the data directory " + engine.DataDir() + ": " + why);
        return 1;
    }
    const std::string& font = engine.Settings().Get(common::setting::font_file);
    if (!Font::Get(font, 16)) {
        common::Log::Error("the interface font cannot be read (setting font_file): " + font);
        return 1;
    }
    RegisterGameScenes();
    std::vector<ScriptRunner::Step> script;
    if (!options.script.empty()) {
        try {
            script = ScriptRunner::Load(options.script);
        } catch (const std::exception& e) {
            common::Log::Error(e.what());
            return 2;
        }
    }

    std::string first = options.scene.empty() ? kBootSceneName : options.scene;
    // The debug tools (off unless switched on) live through every scene of the run.
    ObjectTemplates::Instantiate("DebugTools");
    if (replay) {
        BattleReplay::Options ro;
        ro.follow = options.follow;
        ro.speed = options.speed;
        ro.endWithRecording = po.display != DisplayMode::Window;
        if (!BattleReplay::Begin(options.replay, ro)) return 1;
        first = MySceneManager::GetSceneName(MySceneManager::Scene::InGame);
    }
    if (!engine.LoadSceneNow(first)) return 2;
    if (!options.script.empty()) {
        GameObject* runner = GameObject::Create("ScriptRunner");
        runner->DontDestroyOnLoad();
        runner->AddComponentWith<ScriptRunner>([&](ScriptRunner& r) { r._steps = std::move(script); });
    }

    const long stopFrame = options.frames ? *options.frames : -1;
    const float stopTime = options.seconds.value_or(-1);
    auto done = [&] {
        const TimeState& t = engine.GetTime();
        return g_stopSignal || (stopFrame >= 0 && t.frameCount >= stopFrame) || (stopTime >= 0 && t.time >= stopTime - 1e-4f);
    };
    // The capture is written at the end of the frame it was asked for: ask before the last one.
    const std::string shot = options.screenshot.empty() ? "" : std::filesystem::absolute(options.screenshot).string();
    bool shotRequested = false;
    auto requestIfLast = [&](float nextDelta) {
        if (shot.empty() || shotRequested) return;
        const TimeState& t = engine.GetTime();
        bool last = (stopFrame >= 0 && t.frameCount + 1 >= stopFrame) ||
                    (stopTime >= 0 && nextDelta > 0 && t.time + nextDelta >= stopTime - 1e-4f);
        if (!last) return;
        ScreenCapture::CaptureScreenshot(shot);
        shotRequested = true;
    };
    if (fixedStep) {
        while (!engine.QuitRequested() && !done()) {
            requestIfLast(kFixedDelta);
            engine.Step(kFixedDelta);
        }
    } else {
        engine.RunRealTime([&] {
            if (done()) return true;
            requestIfLast(0);
            return false;
        });
    }
    if (!shot.empty() && !shotRequested) {
        // Stopped another way (window closed, real-time seconds): one more frame for the picture.
        ScreenCapture::CaptureScreenshot(shot);
        engine.Step(0);
    }
    LogOutBeforeQuitting(engine);
    RenderSystem* renderer = engine.Get<RenderSystem>();
    int exitCode = 0;
    if (!shot.empty() && (!renderer || !renderer->LastCaptureOk())) exitCode = 1;
    if (ScriptRunner::Failed()) exitCode = 3;
    std::printf("%s\n", StatusLine().c_str());
    std::fflush(stdout);
    return exitCode;
}

}  // namespace game
