// A battle-sized frame drawn offscreen at 1280 x 720 (on llvmpipe when there is no GPU):
// 16 tank-sized meshes with a shadow map, 300 particles and the full battle HUD with its
// texts. Goal: 30 frames per second on llvmpipe, the interface in a few dozen draw calls.
// A second case measures the same frame headless (the null renderer), the floor of the
// frame's own work. The battle cases draw the real thing: the arena, the HUD and sixteen
// real tanks with their name plates, from the follow camera.
//   LP_NUM_THREADS=2 build/tools/bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "common/Log.h"
#include "common/PropertyKeys.h"
#include "engine/net/RoomClient.h"
#include "engine/platform/ClientEngine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/assets/UiSprites.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/MainGameInput.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/scenes/BattleControlsData.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/SceneUi.h"

namespace {

using namespace game;

void BuildBattleFrame()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->GetTransform()->SetPosition({0, 9, -16});
    cam->GetTransform()->LookAt({0, 0, 2});
    GameObject::Create("Light")->AddComponent<Light>()->GetTransform()->SetEulerAngles({50, -30, 0});
    MeshRenderer::CreatePrimitive(PrimitiveType::Plane, {0.5f, 0.75f, 0.45f, 1})->GetTransform()->SetLocalScale({4, 1, 4});
    // 16 tanks: a 2 x 1 x 2.6 body each, on a ring.
    for (int i = 0; i < 16; ++i) {
        float a = i * 2 * Mathf::PI / 16;
        auto* r = MeshRenderer::CreatePrimitive(PrimitiveType::Box, {0.9f, 0.4f + 0.03f * i, 0.3f, 1});
        r->GetTransform()->SetPosition({std::cos(a) * 7, 0.5f, std::sin(a) * 7 + 2});
        r->GetTransform()->SetLocalScale({2, 1, 2.6f});
        r->GetTransform()->SetEulerAngles({0, a * Mathf::Rad2Deg, 0});
    }
    // 300 particles in three effects.
    for (int i = 0; i < 3; ++i) {
        GameObject* fx = GameObject::Create("Effect");
        fx->GetTransform()->SetPosition({-4.0f + 4 * i, 1, 2});
        fx->AddComponentWith<ParticleSystem>([](ParticleSystem& p) {
            p.playOnAwake = false;
            p.maxParticles = 100;
            p.emissionRate = 0;
            p.gravity = {};
            p.startSpeedMin = p.startSpeedMax = 0;
            p.startLifetimeMin = p.startLifetimeMax = 1e6f;
            p.shapeRadius = 1.5f;
        });
        fx->GetComponent<ParticleSystem>()->Emit(100);
    }
    // The HUD: controls, life gauge, kill feed and name plates as texts.
    Canvas* canvas = SceneUi::CreateCanvas("Canvas");
    BuildBattleControls(canvas->GetTransform());
    Transform* root = canvas->GetTransform();
    SceneUi::CreateImage("Life", root, {0, 1}, {24, -24}, {336, 30}, {0, 0, 0, 0.5f}, UiSprites::RoundedRect(10));
    for (int i = 0; i < 5; ++i)
        SceneUi::CreateText("Feed", root, {1, 1}, {-24, -24.0f - 34 * i}, {500, 32},
                            "しろねこ <color=#ff6040>→</color> くろねこ", 24, Color::White(), TextAnchor::MiddleRight)
            ->GetGameObject()
            ->AddComponent<Outline>();
    for (int i = 0; i < 16; ++i)
        SceneUi::CreateText("Plate", root, {0.5f, 0.5f}, {-560.0f + 75 * i, 40}, {140, 28}, "プレイヤー" + std::to_string(i),
                            18, Color::White());
}

// The practice battle (the local tank and four sparring partners) with eleven more members:
// sixteen tanks around the spawn, all in front of the follow camera.
void BuildRealBattle()
{
    RegisterGameScenes();
    Engine::Current().LoadSceneNow("inGame");
    Engine::Current().RunFrames(2, 1.0f / 30);
    const char* names[] = {"しろねこ", "くろねこ", "あかねこ", "みどりねこ", "あおねこ"};
    for (int16_t n = 6; n <= 16; ++n) {
        engine::net::RoomPlayer m;
        m.number = n;
        m.name = "bench" + std::to_string(n);
        const int16_t cat = static_cast<int16_t>(n % 5);
        using namespace common::property;
        m.properties = {PropertyEntry(kPlayerName, names[cat]), PropertyEntry(kPlayerLoginId, m.name),
                        PropertyEntry(kPlayerCharacter, cat), PropertyEntry(kPlayerRate, 1400 + 40 * n),
                        PropertyEntry(kPlayerWins, n * 10), PropertyEntry(kPlayerLosses, n)};
        Player* tank = PlayerManager::Instance()->CreatePlayerFromRealtimePlayer(m);
        const float a = (n - 6) * 2 * Mathf::PI / 11;
        tank->SetForcePosAngle({std::sin(a) * 7, 0, 9 + std::cos(a) * 5}, a * Mathf::Rad2Deg);
    }
}

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void RunFrame(benchmark::State& state, DisplayMode mode, void (*build)() = BuildBattleFrame)
{
    // Seeded: the sparring tanks drive the same way in every run, so that runs compare.
    EngineOptions options;
    options.randomSeed = 1;
    std::unique_ptr<ClientEngine> client;
    try {
        client = std::make_unique<ClientEngine>(options, PlatformOptions{.display = mode});
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
        return;
    }
    ClientEngine& engine = *client;
    build();
    engine.RunFrames(5, 1.0f / 30);  // glyphs rasterised, buffers made
    // The work of all threads (the rasteriser's too) per frame: steadier than the wall clock
    // on a shared machine, where neighbours' load stretches the frame but not its work.
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) engine.Step(1.0f / 30);
    state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / std::max<double>(1, state.iterations());
    const RenderStats& s = engine.Get<RenderSystem>()->LastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["ui_draw_calls"] = s.uiDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["tanks"] = InGameObjectManager::GetPlayerCount();
}

void BM_FrameOffscreen(benchmark::State& state) { RunFrame(state, DisplayMode::Offscreen); }
BENCHMARK(BM_FrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FrameHeadless(benchmark::State& state) { RunFrame(state, DisplayMode::Headless); }
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMillisecond);

void BM_BattleFrameOffscreen(benchmark::State& state) { RunFrame(state, DisplayMode::Offscreen, BuildRealBattle); }
BENCHMARK(BM_BattleFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same with each frame finished before the next starts: a frame's whole cost, as when
// the driver's swap waits for the picture.
void BM_BattleFrameOffscreenFinished(benchmark::State& state)
{
    RenderSettings::Current().finishEachFrame = true;
    RunFrame(state, DisplayMode::Offscreen, BuildRealBattle);
    RenderSettings::Current().finishEachFrame = false;
}
BENCHMARK(BM_BattleFrameOffscreenFinished)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_BattleFrameHeadless(benchmark::State& state) { RunFrame(state, DisplayMode::Headless, BuildRealBattle); }
BENCHMARK(BM_BattleFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
