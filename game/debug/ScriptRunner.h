#pragma once
// Plays a script of interface steps in a client run (pomtaro --script FILE): waits for a
// scene, a state, a popup, an element or a text, taps buttons and types into fields by
// name, takes screenshots and ends the run. One step a line; '#' starts a comment:
//   wait-scene NAME        wait-login STATE       wait-room STATE
//   wait-object NAME [N]   wait-popup TEXT        wait-text TEXT
//   click NAME             click-text TEXT        click-near NAME TEXT
//   type NAME TEXT
//   key NAME               hold NAME SECONDS      frames N               seconds S
//   screenshot FILE        log TEXT               quit
// Waiting steps (and taps, which wait until their element can be reached) give up after
// a minute of wall time; the run then ends with an error.
#include <chrono>
#include <string>
#include <vector>

#include "game/GameBase.h"

namespace game {

class ScriptRunner : public Component {
public:
    struct Step {
        std::string command;
        std::string name;  // the first argument
        std::string rest;  // everything after it
        int line = 0;
    };
    static constexpr double t_stepTimeout = 60.0;

    // Throws std::invalid_argument naming the line of an unknown step or a missing argument.
    static std::vector<Step> Parse(const std::string& text);
    static std::vector<Step> Load(const std::string& path);

    std::vector<Step> _steps;
    // Per client: the script ended with an error.
    static bool Failed();

    void Start() override;
    void Update() override;

private:
    // True when the step is done (or failed); false to try again next frame.
    bool Run(const Step& step);
    void Fail(const Step& step, const std::string& why);

    size_t _current = 0;
    long _framesLeft = -1;
    float _untilTime = -1;
    std::chrono::steady_clock::time_point _stepStarted;
};

}  // namespace game
