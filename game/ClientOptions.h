#pragma once
// The client's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct ClientOptions {
    bool headless = false;   // no window, no sound
    bool offscreen = false;  // rendering without a window
    bool fixedStep = false;  // frames advance by exactly 1/30 s
    std::optional<int> frames;
    std::optional<float> seconds;
    std::string scene;       // start here instead of the boot scene
    std::string screenshot;  // PNG of the last frame
    int width = 1280;        // the window or surface, pixels
    int height = 720;
    bool fullscreen = false;
    std::string configFile;
    std::string dataDir;
    std::string script;      // interface steps to play (see ScriptRunner)
    uint64_t seed = 0;       // random numbers from this seed; 0: from the clock
    std::string replay;      // a recorded battle to play instead of the game
    int follow = 0;          // the recorded player the camera follows; 0: the first one
    float speed = 1;         // the replay's pace
    bool help = false;
};

// Throws std::invalid_argument with a clear message on a bad command line.
ClientOptions ParseClientOptions(const std::vector<std::string>& args);
std::string ClientUsage();

}  // namespace game
