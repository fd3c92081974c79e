#include "game/ClientRun.h"

#include <cmath>
#include <cstdio>

#include "common/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Registry.h"
#include "game/GameBase.h"
#include "game/debug/StatusLine.h"
#include "game/scenes/GameScenes.h"

namespace game {

namespace {
constexpr float kFixedDelta = 1.0f / 30.0f;
}

int RunClient(const ClientOptions& options)
{
    EngineOptions eo;
    eo.settings = common::Settings::Load(options.configFile);
    eo.dataDir = options.dataDir;
    Engine engine(std::move(eo));
    if (options.headless) engine.Add<NullAudioBackend>();
    else engine.Add<SdlAudioBackend>();
    RegisterGameScenes();

    const std::string first = options.scene.empty() ? kBootSceneName : options.scene;
    if (!engine.LoadSceneNow(first)) return 2;

    const long stopFrame = options.frames ? *options.frames : -1;
    const float stopTime = options.seconds.value_or(-1);
    auto done = [&] {
        const TimeState& t = engine.GetTime();
        return (stopFrame >= 0 && t.frameCount >= stopFrame) || (stopTime >= 0 && t.time >= stopTime - 1e-4f);
    };
    if (options.fixedStep) {
        while (!engine.QuitRequested() && !done()) engine.Step(kFixedDelta);
    } else {
        engine.RunRealTime(done);
    }
    std::printf("%s\n", StatusLine().c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace game
