/*
 * Injects pause and resume events into the input system, one per frame, and records which
 * OnApplicationPause calls a component receives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {
struct PauseProbe : Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};
}  // namespace

// The platform's background and foreground notices reach components once each, in order.
TEST(ApplicationPause, BackgroundNoticesReachComponents)
{
    Engine engine;
    auto* input = engine.Add<InputSystem>();
    auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
    engine.Step(1.0f / 30);

    // The repeated Pause must add no call, so three events give two entries: true, then false.
    for (auto kind : {InputEvent::Kind::Pause, InputEvent::Kind::Pause, InputEvent::Kind::Resume}) {
        InputEvent e;
        e.kind = kind;
        input->Inject(e);
        engine.Step(1.0f / 30);
    }
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}
