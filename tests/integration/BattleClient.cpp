#include "tests/integration/BattleClient.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/net/RoomConnection.h"
#include "engine/platform/ClientEngine.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "game/debug/StatusLine.h"
#include "game/foundation/MySceneManager.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/BattleControlsData.h"
#include "game/scenes/BattleTankData.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/SceneUi.h"
#include "game/web/LoginScene.h"
#include "tests/integration/ProcessHarness.h"

namespace testing_support {

using namespace game;

namespace {
constexpr float kFrame = 1.0f / 30;

void BuildBattleTest()
{
    // A practice setup would open a room on this device; these clients are in a real one.
    Scenes::Find(kArenaTestSceneName)();
    AddPlayerManagers();
    AddIngameCamera();
    for (const char* t : {"SoundManager", "ShotManager", "ItemManager", "EffectManager", "NumEffectManager"})
        ObjectTemplates::Instantiate(t);
    Canvas* canvas = SceneUi::CreateCanvas("Canvas");
    BuildBattleControls(canvas->GetTransform());
    engine::Text* feed = SceneUi::CreateText("Feed", canvas->GetTransform(), {0, 0}, {20, 20}, {700, 180}, "", 22,
                                             Color::White());
    GameObject::Create("IngameBottomInfo")->AddComponentWith<IngameBottomInfo>([feed](IngameBottomInfo& f) {
        f._showText = feed;
    });
}

// The tanks' test battle with a row of boxes and their manager.
void BuildItemRoomTest()
{
    BuildBattleTest();
    GameObject* parent = GameObject::Create(ItemBoxManager::t_itemBoxParentName);
    for (int i = 0; i < BattleClient::kItemBoxes; ++i) {
        GameObject* go = ObjectTemplates::Instantiate("ItemBox", parent->GetTransform());
        go->GetTransform()->SetPosition({-6.0f + 3.0f * i, 0, 12});
        go->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        go->GetComponent<ItemBox>()->_respawnTime = BattleClient::kBoxRespawnTime;
    }
    ObjectTemplates::Instantiate("ItemBoxManager");
}
}  // namespace

void BattleClient::RegisterTestScenes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterGameScenes();
        Scenes::Register("battleLobby", [] { GameObject::Create("lobby"); });
        Scenes::Register("battleTest", BuildBattleTest);
        Scenes::Register(kItemScene, BuildItemRoomTest);
    });
}

BattleClient::BattleClient(Options options) : _options(std::move(options))
{
    RegisterTestScenes();
    std::promise<void> started, finished;
    auto ready = started.get_future();
    _finished = finished.get_future();
    // started is captured by reference because the constructor waits for it below, while finished
    // is moved in and so lives as long as the thread's function.
    _thread = std::thread([this, &started, finished = std::move(finished)]() mutable {
        Main(started);
        finished.set_value();
    });
    Await(ready, "a client thread starting");
}

BattleClient::~BattleClient()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock Main holds when it reads the flag, so the loop sees it after its
        // current frame at the latest.
        _stop = true;
    }
    JoinWithin(_thread, _finished, "a battle client's thread stopping");
}

void BattleClient::Post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _jobs.push_back(std::move(job));
}

void BattleClient::Main(std::promise<void>& started)
{
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    EngineOptions o;
    o.settings.Set(common::setting::room_address, _options.roomAddress);
    o.settings.Set(common::setting::peer_timeout, "20");
    o.dataDir = ::testing::TempDir() + "/battle-client-" + _options.login;
    o.randomSeed = std::hash<std::string>{}(_options.login) | 1;
    _engine = std::make_unique<ClientEngine>(std::move(o));
    _engine->LoadSceneNow("battleLobby");
    GameObject::Create("RealtimeNetworkManager")->AddComponentWith<RealtimeNetworkManager>([](auto& m) {
        m._dontDestroyOnLoad = true;
    });
    GameObject::Create("MySceneManager")->AddComponentWith<MySceneManager>([](auto& m) { m._dontDestroyOnLoad = true; });
    RealtimeNetworkManager::SetRealtimeTicket(SignedTicket(_options.login));
    LoginScene::SetDisconnectFlag(false);
    started.set_value();
    // Frames at the real rate, so that what goes over the network keeps its real pace.
    auto next = std::chrono::steady_clock::now();
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(kFrame));
    for (;;) {
        _engine->Step(kFrame);
        std::deque<std::function<void()>> jobs;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stop) break;
            jobs.swap(_jobs);
        }
        for (auto& job : jobs) job();
        next += frame;
        auto now = std::chrono::steady_clock::now();
        if (next < now - frame * 3) next = now;  // fell behind (a loaded machine): do not race to catch up
        std::this_thread::sleep_until(next);
    }
    // Jobs posted while stopping would wait forever: run them once more on the way out.
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        jobs.swap(_jobs);
    }
    for (auto& job : jobs) job();
    _engine.reset();
    common::Log::SetThreadSink(nullptr);
}

bool BattleClient::WaitFor(const std::function<bool()>& done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so it is polled at least once even with zero
    // seconds.
    while (!Run(done)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool BattleClient::Enter(const std::string& roomName, bool create)
{
    using Err = RealtimeNetworkManager::eErrorState;
    // Starting a connection or entering a room only begins the work, so each step waits for idle
    // and then reads the last error to learn how it ended.
    auto idle = [] { return !RealtimeNetworkManager::IsBusy(); };
    bool ok = Run([this] {
        RealtimeNetworkManager::SetPlayerDataForRealtimePlayer("ねこ" + _options.login, _options.login, _options.character,
                                                               _options.rate, _options.wins, _options.losses);
        return RealtimeNetworkManager::StartConnectionToLobby();
    });
    if (!ok || !WaitFor(idle) || Run([] { return RealtimeNetworkManager::GetLastError(); }) != Err::None) {
        ADD_FAILURE() << _options.login << " did not reach the lobby";
        return false;
    }
    ok = Run([&] {
        return create ? RealtimeNetworkManager::CreateRoom(roomName, "", -1, 1) : RealtimeNetworkManager::JoinRoom(roomName);
    });
    if (!ok || !WaitFor(idle) || Run([] { return RealtimeNetworkManager::GetLastError(); }) != Err::None) {
        ADD_FAILURE() << _options.login << " did not enter room " << roomName;
        return false;
    }
    Run([this] { engine::SceneLoader::Current().LoadLevel(_options.scene); });
    if (!WaitFor([] { return InGameObjectManager::GetMyPlayer() != nullptr; })) {
        ADD_FAILURE() << _options.login << " has no tank in the battle";
        return false;
    }
    return true;
}

std::string BattleClient::Status()
{
    return Run([] { return StatusLine(); });
}

}  // namespace testing_support
