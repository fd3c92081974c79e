#include "tests/integration/GameClient.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/InputField.h"
#include "game/debug/UiDriver.h"
#include "game/ui/Popup.h"
#include "game/online/RoomScene.h"
#include "game/scenes/GameScenes.h"
#include "game/web/LoginScene.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/WebApiTestServer.h"

namespace testing_support {

namespace {
constexpr float kFrame = 1.0f / 30;
constexpr auto kPace = std::chrono::microseconds(16667);  // two frames of game time per 1/30 s
}  // namespace

Environment LinkedTo(const webapi_test::Server& web) { return {{"POMTARO_LINK_URL", web.Url()}}; }

GameServers::GameServers(std::map<std::string, std::string> webSettings, std::map<std::string, std::string> roomSettings)
    : web(std::make_unique<webapi_test::Server>(std::move(webSettings))),
      // The room's kill outbox in the web API's temporary directory, not the user's.
      room(std::make_unique<ServerProcess>("room",
                                           [&] {
                                               Environment env = LinkedTo(*web);
                                               env.insert(roomSettings.begin(), roomSettings.end());
                                               return env;
                                           }(),
                                           std::vector<std::string>{"--data-dir", web->DataDir()})),
      chat(std::make_unique<ServerProcess>("chat", LinkedTo(*web)))
{
}

// Defined here because the header only forward-declares webapi_test::Server, and unique_ptr needs
// the full type to delete it.
GameServers::~GameServers() = default;

std::map<std::string, std::string> GameServers::ClientSettings() const
{
    return {{"webapi_url", web->Url()},
            {"client_key", "test-key"},
            {"room_address", room->Address()},
            {"chat_address", chat->Address()},
            {"peer_timeout", "2"}};
}

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pomtaro-client-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _path = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

GameClient::GameClient(std::map<std::string, std::string> settings, std::string dataDir) : _dataDir(std::move(dataDir))
{
    if (_dataDir.empty()) {
        _ownDataDir = std::make_unique<TempDir>();
        _dataDir = _ownDataDir->Path();
    }
    std::promise<void> started, finished;
    auto ready = started.get_future();
    _finished = finished.get_future();
    // started is borrowed from the constructor's stack, which the Do below keeps alive until the
    // thread has gone past set_value. finished is set long after the constructor returns, so it is
    // moved into the thread.
    _thread = std::thread([this, settings = std::move(settings), &started, finished = std::move(finished)]() mutable {
        started.set_value();
        Run(std::move(settings));
        finished.set_value();
    });
    Await(ready, "a client thread starting");
    Do([] { return 0; });  // the engine exists once the first job has run
}

GameClient::~GameClient()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    JoinWithin(_thread, _finished, "a game client's thread stopping");
}

void GameClient::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_all();
}

void GameClient::Run(std::map<std::string, std::string> settings)
{
    engine::EngineOptions options;
    for (const auto& [k, v] : settings) options.settings.SetNamed(k, v);
    options.dataDir = _dataDir;
    engine::ClientEngine engine(std::move(options));
    game::RegisterGameScenes();
    engine.LoadSceneNow(game::kBootSceneName);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        std::deque<std::function<void()>> jobs;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (_fastForward <= 0) _wake.wait_until(lock, next, [this] { return _stop || !_jobs.empty(); });
            if (_stop) return;
            jobs.swap(_jobs);
        }
        for (auto& job : jobs) job();
        if (_fastForward <= 0 && std::chrono::steady_clock::now() < next) continue;  // a job came between frames
        const bool fast = _fastForward > 0;
        engine.Step(kFrame);
        if (fast) _fastForward -= kFrame;
        // Fast frames keep no pace: the paced frames go on from now, not after the skipped time
        // (a fast-forward of 30 s would otherwise leave the client silent, and dropped, for 15 s).
        next = fast ? std::chrono::steady_clock::now() : std::max(next + kPace, std::chrono::steady_clock::now());
    }
}

bool GameClient::WaitFor(std::function<bool()> done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Do copies done into a new task each time, so anything a condition must keep between checks
    // has to be captured by reference, as clicked is in ClosePopup.
    while (!Do(done)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void GameClient::FastForward(float seconds)
{
    // The game clock decides the end, while _fastForward counts down by kFrame: 1 s is about 30
    // unpaced frames. Should the count run out early, paced frames cover the rest; the final reset
    // drops any remainder.
    float until = Do([] { return engine::Time::GameTime(); }) + seconds;
    Do([this, seconds] { _fastForward = seconds; });
    WaitFor([until] { return engine::Time::GameTime() >= until; }, 120);
    Do([this] { _fastForward = 0; });
}

bool GameClient::Click(const std::string& name, double seconds)
{
    return WaitFor([&] { return game::UiDriver::Click(name); }, seconds);
}

bool GameClient::ClickText(const std::string& text, double seconds)
{
    return WaitFor([&] { return game::UiDriver::Click(game::UiDriver::FindByText(text)); }, seconds);
}

bool GameClient::Type(const std::string& name, const std::string& text, double seconds)
{
    if (!WaitFor([&] { return game::UiDriver::Type(name, text); }, seconds)) return false;
    // The wait is for some text in the field, not for this exact text.
    return WaitFor([&] {
        engine::GameObject* go = game::UiDriver::Find(name);
        auto* field = go ? go->GetComponent<engine::InputField>() : nullptr;
        return field && !field->Text().empty();
    }, seconds);
}

bool GameClient::WaitPopup(const std::string& piece, double seconds)
{
    return WaitFor([&] {
        for (const std::string& t : game::UiDriver::PopupTexts())
            if (t.find(piece) != std::string::npos) return true;
        return false;
    }, seconds);
}

std::vector<std::string> GameClient::Popups()
{
    return Do([] { return game::UiDriver::PopupTexts(); });
}

bool GameClient::ClosePopup(const std::string& button)
{
    engine::Ref<game::Popup> clicked;
    bool sent = WaitFor([&] {
        game::Popup* top = game::UiDriver::TopPopup();
        if (!top) return false;
        for (engine::GameObject* b : {top->_buttonOK.Get(), top->_buttonYES.Get(), top->_buttonNO.Get()})
            if (b && b->Name() == button && game::UiDriver::Click(b)) {
                // Remembers which popup was answered, since another may be on top by the time the
                // second wait looks.
                clicked = top;
                return true;
            }
        return false;
    });
    // The tap lands in the next frame.
    return sent && WaitFor([&] { return !clicked || clicked->IsClose(); });
}

std::string GameClient::Scene()
{
    return Do([] { return engine::Engine::Current().SceneName(); });
}

std::string GameClient::LoginState()
{
    return Do([] {
        game::LoginScene* s = game::LoginScene::Instance();
        return std::string(s ? game::LoginScene::GetStateName(s->GetState()) : "");
    });
}

std::string GameClient::RoomState()
{
    return Do([] {
        game::RoomScene* s = game::RoomScene::Instance();
        return std::string(s ? game::RoomScene::GetStateName(s->GetState()) : "");
    });
}

bool GameClient::WaitLoginMain(double seconds)
{
    return WaitFor([] {
        game::LoginScene* s = game::LoginScene::Instance();
        return s && s->IsWaitingForLogin();
    }, seconds);
}

bool GameClient::WaitLobbyMain(double seconds)
{
    return WaitFor([] {
        game::RoomScene* s = game::RoomScene::Instance();
        return s && s->IsMainState();
    }, seconds);
}

bool GameClient::LogIn(const std::string& id, const std::string& pw)
{
    if (!WaitLoginMain()) return false;
    if (!Type("InputID", id) || !Type("InputPW", pw) || !Click("ButtonLogin")) return false;
    // Popups can follow one another, so each check answers at most the top one, with NO where that
    // button is active and OK otherwise, and then looks for the lobby.
    return WaitFor([] {
        // Answers whatever the login asks on the way: the new-account notice, the nickname.
        if (game::Popup* top = game::UiDriver::TopPopup()) {
            if (top->_buttonNO && top->_buttonNO->ActiveSelf()) game::UiDriver::Click(top->_buttonNO.Get());
            else game::UiDriver::Click(top->_buttonOK.Get());
        }
        game::RoomScene* s = game::RoomScene::Instance();
        return s && s->IsMainState();
    }, 60);
}

}  // namespace testing_support
