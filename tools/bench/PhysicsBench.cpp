// One physics step of a busy battle in the test arena: 16 tanks (character controllers with
// sensors), N shots (sphere triggers with sensors) and 30 boxes (solid, with sensors), each an
// IngameObject running its physics step, then the world's step with its trigger reports.
//   build/tools/bench --benchmark_filter=PhysicsStep
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/IngameObject.h"
#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/GameScenes.h"

namespace {

using namespace game;

// Both the length of an engine step and the time Roamer multiplies its velocity by; the two have
// to agree for its speeds to be in units per second.
constexpr float kStep = 0.02f;

// Drives its logical position around the arena, turning back at the edges.
struct Roamer : IngameObject {
    Vector3 velocity;
    // While the two are equal, as by default, the vertical turn is off; only the shots set a
    // range.
    float minY = 0, maxY = 0;
    void FixedUpdate() override
    {
        // Looks one step ahead and turns before moving, so this move does not cross the edge. A
        // shot at x = 26.9 flying at 12 along x would reach 27.14, so it turns and goes to 26.66
        // instead.
        Vector3 next = _position + velocity * kStep;
        if (next.x < -27 || next.x > 27) velocity.x = -velocity.x;
        if (next.z < -27 || next.z > 27) velocity.z = -velocity.z;
        if (maxY > minY && (next.y < minY || next.y > maxY)) velocity.y = -velocity.y;
        _position += velocity * kStep;
        // Runs last, so the base class's physics step works from the position just set.
        IngameObject::FixedUpdate();
    }
};

// Returns the object inactive. The caller adds the remaining components and then calls
// SetActive(true), so the object goes live only once it is complete.
GameObject* WithSensor(const char* name, int layer, Vector3 pos, float sensorRadius, bool isStatic = false)
{
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(pos);
    // As a child, the sensor moves with the object, half a unit above its origin, and it needs the
    // layer set separately.
    GameObject* sensor = GameObject::Create("Sensor", go->GetTransform());
    sensor->SetLayer(layer);
    sensor->GetTransform()->SetLocalPosition({0, 0.5f, 0});
    sensor->AddComponentWith<SphereCollider>([&](SphereCollider& s) {
        s.radius = sensorRadius;
        s.isTrigger = true;
        s.isStatic = isStatic;
    });
    sensor->AddComponent<CommonSensor>();
    return go;
}

// Places and directions all come from the engine's generator in turn, so adding, removing or
// moving a draw changes everything placed after it, and with it the contact counts.
void BuildBattle(Engine& engine, int shots)
{
    RegisterGameScenes();
    engine.LoadSceneNow(kArenaTestSceneName);
    Random& rnd = engine.GetRandom();
    auto in = [&](float lo, float hi) { return rnd.Range(lo, hi); };
    for (int i = 0; i < 16; ++i) {
        GameObject* go = WithSensor("Tank", GameDef::t_layerIndexPlayer, {in(-25, 25), 0.01f, in(-25, 25)}, 0.6f);
        // Added before Roamer, which is given the pointer to it.
        auto* cc = go->AddComponentWith<CharacterController>([](CharacterController& c) {
            c.center = {0, 0.5f, 0};
            c.height = 1;
        });
        auto* r = go->AddComponentWith<Roamer>([&](Roamer& r) { r._characterController = cc; });
        r->SetIsMine(true);
        // Normalising first gives the tanks the same speed whatever direction was drawn: 4 units a
        // second, or 0.08 a step.
        r->velocity = Vector3{in(-1, 1), 0, in(-1, 1)}.Normalized() * 4;
        go->SetActive(true);
    }
    for (int i = 0; i < shots; ++i) {
        GameObject* go = WithSensor("Shot", GameDef::t_layerIndexShot, {in(-25, 25), in(0.2f, 2), in(-25, 25)}, 0.2f);
        auto* r = go->AddComponentWith<Roamer>([](Roamer& r) { r._enableGroudCheck = false; });
        // 12 units a second over the ground. The vertical part is set after the scaling, so it
        // does not take away from that speed.
        r->velocity = Vector3{in(-1, 1), 0, in(-1, 1)}.Normalized() * 12;
        r->velocity.y = in(-1, 1);
        // The starting heights, 0.2 to 2, lie inside this range, so a shot does not begin beyond
        // its own turning points.
        r->minY = 0.1f;
        r->maxY = 2.5f;
        go->SetActive(true);
    }
    for (int i = 0; i < 30; ++i) {
        // The boxes use a plain IngameObject and do not roam, so both the sensor and the solid
        // collider are marked static.
        GameObject* go = WithSensor("ItemBox", GameDef::t_layerIndexPlayerGround, {in(-25, 25), 0, in(-25, 25)}, 0.8f, true);
        go->AddComponentWith<BoxCollider>([](BoxCollider& b) {
            b.center = {0, 0.5f, 0};
            b.isStatic = true;
        });
        go->AddComponent<IngameObject>();
        go->SetActive(true);
    }
    // Taken before timing, so the one-time work of starting the objects stays out of the
    // measurement.
    engine.RunFrames(5, kStep);  // first runs, first contacts
}

void BM_PhysicsStep(benchmark::State& state)
{
    Engine engine;
    // The argument is the number of shots: 100, 200 or 400. Tanks and boxes stay at 16 and 30, so
    // differences between the runs come from the shots.
    BuildBattle(engine, int(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    size_t contacts = 0;
    for (auto _ : state) {
        engine.Step(kStep);
        // Objects keep moving and the count changes with them, so it is summed here and reported
        // as an average per step.
        contacts += world.ContactCount();
    }
    state.counters["colliders"] = double(world.ColliderCount());
    state.counters["contacts"] = double(contacts) / double(state.iterations());
    state.SetLabel("us per step = time");
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
