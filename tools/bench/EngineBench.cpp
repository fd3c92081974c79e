// Engine frame overhead and protected-value access.
//   build/tools/bench --benchmark_filter='EngineFrame|DirectCalls|Secure'
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/foundation/SecureValues.h"

namespace {

using namespace engine;

// Trivial bodies, so that a frame measures what the engine adds around them.
struct Mover : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};
// A second component with other callbacks, so each object gives the engine two components to walk,
// and FixedUpdate, Update and LateUpdate all have a body to run.
struct Physics : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    void LateUpdate() override { ++steps; }
};

// Shared by the frame benchmark and its floor, so that their times can be compared directly.
constexpr int kObjects = 2000;

void BM_EngineFrame(benchmark::State& state)
{
    Engine engine;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Mover>();
        go->AddComponent<Physics>();
    }
    engine.Step(1.0f / 30.0f);  // Start everything
    for (auto _ : state) engine.Step(1.0f / 30.0f);
    // 4000 here; dividing the frame time by it gives the cost per component.
    state.counters["components"] = 2 * kObjects;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// Floor: the same component calls made straight from a list, as a frame with one fixed
// step makes them (FixedUpdate, Update, LateUpdate, OnGUI on each).
void BM_DirectCalls(benchmark::State& state)
{
    // This engine is never stepped. It is here because objects are created without naming an
    // engine, so one has to exist first and outlive the pointers in the list.
    Engine engine;
    std::vector<Component*> comps;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* go = GameObject::Create("o");
        comps.push_back(go->AddComponent<Mover>());
        comps.push_back(go->AddComponent<Physics>());
    }
    for (auto _ : state) {
        // One pass per callback over the whole list, not all callbacks on one component, to follow
        // the order of a frame. With 4000 components that is 16000 calls an iteration, including
        // those a type does not override, such as OnGUI.
        for (Component* c : comps) c->FixedUpdate();
        for (Component* c : comps) c->Update();
        for (Component* c : comps) c->LateUpdate();
        for (Component* c : comps) c->OnGUI();
        // Makes the compiler assume the counters are read, so it cannot merge or drop their
        // increments across iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond);

// Each write depends on the value just read, so no iteration can be skipped. The function owns the
// value, which therefore lives through the whole loop.
template <class T> void ReadWrite(benchmark::State& state, std::unique_ptr<game::ISecureValue<T>> value, T step)
{
    game::ISecureValue<T>& v = *value;
    for (auto _ : state) {
        v.SetValue(v.Value() + step);  // the read-then-write of a per-frame timer
        benchmark::DoNotOptimize(v);
    }
}

void BM_SecureIntReadWrite(benchmark::State& state) { ReadWrite<int32_t>(state, game::SecureValues::Int(0), 3); }
void BM_SecureUIntReadWrite(benchmark::State& state) { ReadWrite<uint32_t>(state, game::SecureValues::UInt(0), 3u); }
void BM_SecureFloatReadWrite(benchmark::State& state)
{
    // Counts down from 100 and passes zero after about 3030 iterations (100 / 0.033); nothing
    // stops it there, so later iterations work on negative values.
    ReadWrite<float>(state, game::SecureValues::Float(100.0f), -0.033f);
}
void BM_SecureIntRead(benchmark::State& state)
{
    auto value = game::SecureValues::Int(12345);
    game::ISecureValue<int32_t>& v = *value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v.Value());
        // Forces the stored value to be loaded again each time, rather than once before the loop.
        benchmark::ClobberMemory();
    }
}
void BM_SecureFloatRead(benchmark::State& state)
{
    auto value = game::SecureValues::Float(2.5f);
    game::ISecureValue<float>& v = *value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v.Value());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SecureIntReadWrite);
BENCHMARK(BM_SecureUIntReadWrite);
BENCHMARK(BM_SecureFloatReadWrite);
BENCHMARK(BM_SecureIntRead);
BENCHMARK(BM_SecureFloatRead);

}  // namespace
