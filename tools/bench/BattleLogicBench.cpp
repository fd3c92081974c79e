// The game logic of one battle frame, headless: 16 tanks (the local one driving, 15 others
// circling, hopping and firing as their owners' messages make them) and 200 shots in
// flight, with physics, triggers, effects and the tanks' own bookkeeping. Goal: at most 1 ms
// a frame on one core (3 % of the 33 ms frame); the figure is the median of the repetitions.
//   taskset -c 0 build/tools/bench --benchmark_filter=BattleLogic
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/Log.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "engine/platform/ClientEngine.h"
#include "game/battle/BaseShot.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/MainGameInput.h"
#include "game/battle/Player.h"
#include "game/battle/PracticeSparring.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/save/SaveDataManager.h"
#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/BattleControlsData.h"
#include "game/scenes/BattleTankData.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/SceneUi.h"

namespace {

using namespace game;

constexpr int kTanks = 16;
constexpr int kShots = 200;
constexpr float kFrame = 1.0f / 30;

int ShotsInFlight()
{
    int n = 0;
    for (int t = 0; t < ShotManager::t_shotTypeCount; ++t)
        if (GameObjectPool* pool = ShotManager::Instance()->GetPool(static_cast<ShotManager::eShotType>(t)))
            for (auto& go : pool->GetList())
                if (go && go->ActiveSelf())
                    if (auto* s = go->GetComponent<BaseShot>(); s && !s->IsEndShot()) ++n;
    return n;
}

// Fires from the other tanks in turn until 200 shots fly, as their firing messages would.
void TopUpShots(int inFlight, int16_t& shooter, int16_t& shotNumber)
{
    for (int n = inFlight; n < kShots; ++n) {
        shooter = shooter >= kTanks ? int16_t(2) : int16_t(shooter + 1);
        Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(shooter);
        if (!p || p->IsDead()) continue;
        TransformParamSerializer pack;
        float heading = float((shotNumber * 37) % 360);
        pack.Serialize(p->GetPosition() + Vector3{0, 0.62f, 0}, heading);
        int64_t shot = pack.GetData();
        pack.Serialize(p->GetPosition(), p->GetAngleY());
        p->RPCShoot(shooter, shotNumber, 0, shot, pack.GetData(), 900);
        shotNumber = PlayerLifeState::NextShotNumber(shotNumber);
    }
}

void BM_BattleLogicFrame(benchmark::State& state)
{
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    EngineOptions o;
    o.randomSeed = 99;
    o.dataDir = (std::filesystem::temp_directory_path() / "pomtaro-battle-bench").string();
    ClientEngine engine(std::move(o));
    RegisterGameScenes();
    engine.LoadSceneNow(kArenaTestSceneName);
    // What the boot scene leaves for the battle: the save data (the sound switches).
    GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    RealtimeNetworkManager::SetPlayerDataForRealtimePlayer("ベンチ", "bench", 0, 1500, 0, 0);
    engine::net::RoomConnection::Client().StartOfflineRoom("bench");
    AddPlayerManagers();
    AddIngameCamera();
    for (const char* t : {"SoundManager", "ShotManager", "ItemManager", "EffectManager", "NumEffectManager"})
        ObjectTemplates::Instantiate(t);
    MainGameInput* input = BuildBattleControls(SceneUi::CreateCanvas("Canvas")->GetTransform());
    GameObject::Create("Sparring")->AddComponentWith<PracticeSparring>([](PracticeSparring& s) {
        s._characters.clear();
        for (int i = 0; i < kTanks - 1; ++i) s._characters.push_back(int16_t(i % 5));
    });
    engine.RunFrames(5, kFrame);
    InGameObjectManager::GetMyPlayer()->RPCSetDisableSafezone();
    input->_moveVec = {0.7f, 0.7f, 0};
    int16_t shooter = 1, shotNumber = 0;
    // Warm the pools up to their battle size before measuring.
    for (int i = 0; i < 300; ++i) {
        TopUpShots(ShotsInFlight(), shooter, shotNumber);
        engine.Step(kFrame);
    }
    long frames = 0, shots = 0;
    for (auto _ : state) {
        // Counting the shots is the benchmark's own work, not the game's.
        state.PauseTiming();
        int inFlight = ShotsInFlight();
        shots += inFlight;
        // Drive in a slow square so the local tank keeps moving inside the walls.
        if (++frames % 60 == 0) input->_moveVec = {-input->_moveVec.y, input->_moveVec.x, 0};
        state.ResumeTiming();
        TopUpShots(inFlight, shooter, shotNumber);
        engine.Step(kFrame);
    }
    state.counters["tanks"] = InGameObjectManager::GetPlayerCount();
    state.counters["objects"] = double(engine.ObjectCount());
    state.counters["shots"] = frames ? double(shots) / double(frames) : 0;
    common::Log::SetThreadSink(nullptr);
}
BENCHMARK(BM_BattleLogicFrame)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
