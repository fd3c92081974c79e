// Resumable tasks: once per frame, nested, game-time waits, stopped with their component.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Runner : public Component {
public:
    std::vector<long> frames;  // frame of each resumption
    bool finished = false;

    Task Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            frames.push_back(Time::FrameCount());
            co_await NextFrame();
        }
        finished = true;
    }
    Task Child(int n)
    {
        for (int i = 0; i < n; ++i) {
            frames.push_back(-Time::FrameCount());
            co_await NextFrame();
        }
    }
    Task Parent()
    {
        frames.push_back(Time::FrameCount());
        co_await Child(2);
        frames.push_back(Time::FrameCount());
        co_await Child(0);  // a child that ends at once continues the parent in the same frame
        frames.push_back(Time::FrameCount());
        finished = true;
    }
    Task Wait(float seconds)
    {
        co_await WaitForSeconds{seconds};
        frames.push_back(Time::FrameCount());
        finished = true;
    }
};

struct TaskTest : ::testing::Test {
    Engine engine;
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
};

}  // namespace

TEST_F(TaskTest, ResumesOncePerFrameFromTheNextFrame)
{
    engine.Step(0.02f);  // frame 1
    runner->StartCoroutine(runner->Ticks(3));  // runs to its first wait now, outside a frame
    engine.RunFrames(5, 0.02f);
    EXPECT_EQ(runner->frames, (std::vector<long>{1, 2, 3}));
    EXPECT_TRUE(runner->finished);
}

TEST_F(TaskTest, NestedTasksRunAsChildren)
{
    runner->StartCoroutine(runner->Parent());
    engine.RunFrames(5, 0.02f);
    EXPECT_EQ(runner->frames, (std::vector<long>{0, -0, -1, 2, 2}));
    EXPECT_TRUE(runner->finished);
}

TEST_F(TaskTest, WaitForSecondsCountsGameTime)
{
    // Binary fractions keep the sums exact.
    constexpr float dt = 1.0f / 32;
    runner->StartCoroutine(runner->Wait(4 * dt));
    engine.RunFrames(3, dt);
    Time::SetTimeScale(0);
    engine.RunFrames(10, dt);  // real time passes, game time does not
    EXPECT_FALSE(runner->finished);
    Time::SetTimeScale(1);
    while (!runner->finished && Time::FrameCount() < 40) engine.Step(dt);
    EXPECT_TRUE(runner->finished);
    EXPECT_EQ(runner->frames.front(), 14);  // three frames before the pause, one after
}

TEST_F(TaskTest, StopsWhenComponentDestroyedOrObjectSwitchedOff)
{
    runner->StartCoroutine(runner->Ticks(100));
    engine.RunFrames(2, 0.02f);
    runner->GetGameObject()->SetActive(false);
    runner->GetGameObject()->SetActive(true);
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(runner->frames.size(), 3u);  // switched off: stopped for good

    runner->frames.clear();
    runner->StartCoroutine(runner->Ticks(100));
    Object::Destroy(runner);
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(engine.FindObjectOfType<Runner>(), nullptr);

    // Starting on a switched-off object does nothing.
    auto* off = GameObject::Create("off")->AddComponent<Runner>();
    off->GetGameObject()->SetActive(false);
    off->StartCoroutine(off->Ticks(3));
    EXPECT_TRUE(off->frames.empty());
}
