// Time scale and fixed steps, the engine's random ranges, and calls by method name.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "common/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/MethodBinding.h"

using namespace engine;

namespace {
// Counts fixed steps, which follow game time and not the number of frames.
struct FixedCounter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};
}  // namespace

TEST(Time, ScaleAndFixedSteps)
{
    Engine engine;
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    engine.GetTime().fixedDeltaTime = 0.02f;
    // A step of zero length lets Start run without adding game time, so the sums below begin at 0.
    engine.Step(0);  // Start
    engine.RunFrames(10, 0.05f);  // 0.5 s of game time: 25 fixed steps
    EXPECT_EQ(counter->fixed, 25);
    EXPECT_NEAR(Time::GameTime(), 0.5f, 1e-5f);

    // At half speed 0.04 s of real time becomes 0.02 s of game time, exactly one more fixed step.
    Time::SetTimeScale(0.5f);
    engine.Step(0.04f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.04f);
    EXPECT_EQ(counter->fixed, 26);

    Time::SetTimeScale(0);
    engine.RunFrames(5, 0.05f);
    EXPECT_EQ(counter->fixed, 26);
    EXPECT_NEAR(Time::GameTime(), 0.52f, 1e-5f);
    // Frames count even while time stands still: 1 + 10 + 1 + 5 = 17.
    EXPECT_EQ(Time::FrameCount(), 17);
}

TEST(RandomRanges, IntegerTopIsExclusiveAndFloatEndsInclusive)
{
    Random random(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = random.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    // The four values are 3, 4, 5 and 6. An empty or reversed range, as below, gives its first
    // argument.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 4294967295, which does not fit in an int, so it catches
        // overflow in the range arithmetic.
        int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        float f = random.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = random.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // The same seed gives the same sequence.
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

namespace {
// Binds its methods by name in Awake, so they can be called as soon as the component wakes. The
// parameter types of each method decide which arguments are accepted, with no widening or
// narrowing between integer sizes.
struct Receiver : Component {
    std::vector<std::string> got;
    void Awake() override
    {
        RegisterTypedMethod(this, "Hit", &Receiver::Hit);
        RegisterTypedMethod(this, "Named", &Receiver::Named);
    }
    void Hit(int16_t player, int32_t damage, float force)
    {
        got.push_back("Hit " + std::to_string(player) + " " + std::to_string(damage) + " " + std::to_string(force));
    }
    void Named(const std::string& name, std::vector<int32_t> ids)
    {
        got.push_back("Named " + name + " " + std::to_string(ids.size()));
    }
};
}  // namespace

TEST(CallByName, TypedBindingRefusesWrongArguments)
{
    Engine engine;
    std::vector<std::string> log;
    common::Log::SetThreadSink([&](common::LogLevel, const std::string& l) { log.push_back(l); });
    GameObject* go = GameObject::Create("target");
    auto* r = go->AddComponent<Receiver>();
    using common::Value;
    EXPECT_TRUE(go->SendMessage("Hit", {Value(int16_t(3)), Value(int32_t(40)), Value(1.5f)}));
    EXPECT_TRUE(go->SendMessage("Named", {Value(std::string("a")), Value(std::vector<int32_t>{1, 2})}));
    // Wrong type (32-bit where 16-bit is declared), wrong count: found but not run.
    EXPECT_TRUE(go->SendMessage("Hit", {Value(int32_t(3)), Value(int32_t(40)), Value(1.5f)}));
    EXPECT_TRUE(go->SendMessage("Hit", {Value(int16_t(3))}));
    EXPECT_FALSE(go->SendMessage("Missing"));
    go->SetActive(false);
    EXPECT_FALSE(go->SendMessage("Hit", {Value(int16_t(3)), Value(int32_t(40)), Value(1.5f)}));
    // The sink holds a reference to the local log, so it is taken off before that goes out of
    // scope.
    common::Log::SetThreadSink({});
    EXPECT_EQ(r->got, (std::vector<std::string>{"Hit 3 40 1.500000", "Named a 2"}));
    EXPECT_EQ(log.size(), 2u);
}

TEST(Time, GameTimeKeepsFrameStepsAfterDaysOfPlay)
{
    Engine engine;
    // At 259200 s a float can only move in steps of 1/64 s. Each 1/30 s frame would round to
    // 0.03125 s and thirty of them would give 0.9375 s instead of 1, so the clock needs double
    // precision.
    engine.GetTime().time = 3 * 86400.0;
    const double start = engine.GetTime().time;
    engine.RunFrames(30, 1.0f / 30.0f);
    EXPECT_NEAR(engine.GetTime().time - start, 1.0, 1e-5);
}
