/*
 * Turns script text into a list of steps and works through it from Update. Parse checks commands,
 * keys and numbers first, so an unknown step throws before anything runs. Update hands the current
 * step to Run each frame until it reports done, then goes straight on to the next one, unless the
 * finished step needs a frame to take effect. _framesLeft and _untilTime hold the running step's
 * progress and are cleared between steps. A step that waits too long, or a screenshot that can't
 * be taken, goes through Fail, which quits the engine.
 */
#include "game/debug/ScriptRunner.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "common/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"
#include "game/debug/UiDriver.h"
#include "game/online/RoomScene.h"
#include "game/ui/Popup.h"
#include "game/web/LoginScene.h"

namespace game {

namespace {

thread_local bool t_failed = false;

// Which steps need a first argument, and which a second one.
const std::map<std::string, int>& Arity()
{
    // The number is how many arguments a step must have, not how many it may have: wait-object is
    // listed with 1 and its count stays optional.
    static const std::map<std::string, int> t_arity = {
        {"wait-scene", 1}, {"wait-login", 1}, {"wait-room", 1}, {"wait-object", 1}, {"wait-popup", 1},
        {"wait-text", 1},  {"click", 1},      {"click-text", 1}, {"click-near", 2}, {"type", 2},       {"key", 1},
        {"frames", 1},     {"seconds", 1},    {"screenshot", 1}, {"log", 1},        {"quit", 0},
        {"hold", 2},
    };
    return t_arity;
}

const std::map<std::string, KeyCode>& Keys()
{
    static const std::map<std::string, KeyCode> t_keys = {
        {"Return", KeyCode::Return}, {"Escape", KeyCode::Escape}, {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},       {"F3", KeyCode::F3},         {"F11", KeyCode::F11},
        // The battle's keys: drive, turn the camera, jump, fire, special fire, turbo.
        {"W", KeyCode::W}, {"A", KeyCode::A}, {"S", KeyCode::S}, {"D", KeyCode::D}, {"Q", KeyCode::Q}, {"E", KeyCode::E},
        {"Space", KeyCode::Space}, {"J", KeyCode::J}, {"K", KeyCode::K}, {"LeftShift", KeyCode::LeftShift},
    };
    return t_keys;
}

bool AnyTextContains(const std::string& piece)
{
    // Matches part of a text and is case-sensitive, unlike the exact comparison that click-text
    // makes.
    for (engine::Text* t : Engine::Current().FindObjectsOfType<engine::Text>())
        if (t->text.find(piece) != std::string::npos) return true;
    return false;
}

int CountActive(const std::string& name)
{
    int n = 0;
    std::vector<Transform*> stack;
    for (GameObject* root : Engine::Current().RootObjects()) stack.push_back(root->GetTransform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips everything below it, since its children can't be
        // active in the hierarchy either.
        if (!t->GetGameObject()->ActiveInHierarchy()) continue;
        if (t->GetGameObject()->Name() == name) ++n;
        for (Transform* c : t->Children()) stack.push_back(c);
    }
    return n;
}

bool IsNumber(const std::string& s, bool fraction)
{
    if (s.empty()) return false;
    size_t used = 0;
    try {
        double v = fraction ? std::stod(s, &used) : static_cast<double>(std::stol(s, &used));
        // used is where the conversion stopped, so "3x" fails because 1 of its 2 characters was
        // read. Text without a leading number throws and ends in the catch.
        return used == s.size() && v >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool ScriptRunner::Failed() { return t_failed; }

std::vector<ScriptRunner::Step> ScriptRunner::Parse(const std::string& text)
{
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without this, a script with Windows line ends would carry the '\r' into its last
        // argument, and names would no longer match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        Step s;
        // Blank and comment lines are skipped but still counted, so messages give the line as an
        // editor shows it.
        s.line = number;
        words >> s.command;
        auto arity = Arity().find(s.command);
        if (arity == Arity().end())
            throw std::invalid_argument("script line " + std::to_string(number) + ": unknown step " + s.command);
        std::string rest;
        std::getline(words, rest);
        // When nothing but blanks follows the command, the search gives npos and the erase empties
        // rest, which the argument check below then reports.
        rest.erase(0, rest.find_first_not_of(" \t"));
        // Texts (popups, log, typed text) take the whole rest of the line.
        bool wholeRest = s.command == "wait-popup" || s.command == "wait-text" || s.command == "click-text" ||
                         s.command == "log";
        // "wait-popup Room is full" looks for the whole phrase, while "type Field hello there"
        // splits into the name Field and the rest "hello there".
        if (wholeRest) {
            s.name = rest;
        } else {
            size_t cut = rest.find_first_of(" \t");
            s.name = rest.substr(0, cut);
            if (cut != std::string::npos) s.rest = rest.substr(rest.find_first_not_of(" \t", cut));
        }
        if ((arity->second >= 1 && s.name.empty()) || (arity->second >= 2 && s.rest.empty()))
            throw std::invalid_argument("script line " + std::to_string(number) + ": " + s.command + " needs " +
                                        (arity->second == 2 ? "two arguments" : "an argument"));
        auto bad = [&](const std::string& why) {
            return std::invalid_argument("script line " + std::to_string(number) + ": " + why);
        };
        // Run looks keys up with at(), which throws on an unknown name, so a parsed key step has
        // to be checked here.
        if ((s.command == "key" || s.command == "hold") && !Keys().count(s.name)) throw bad("unknown key " + s.name);
        if (s.command == "hold" && !IsNumber(s.rest, true)) throw bad("hold needs a non-negative number of seconds");
        if ((s.command == "frames" && !IsNumber(s.name, false)) || (s.command == "seconds" && !IsNumber(s.name, true)) ||
            (s.command == "wait-object" && !s.rest.empty() && !IsNumber(s.rest, false)))
            throw bad(s.command + " needs a non-negative number");
        steps.push_back(std::move(s));
    }
    return steps;
}

std::vector<ScriptRunner::Step> ScriptRunner::Load(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read the script " + path);
    std::stringstream all;
    all << in.rdbuf();
    return Parse(all.str());
}

void ScriptRunner::Start()
{
    // The flag outlives the component, so a new runner on the same thread must clear the result of
    // the one before.
    t_failed = false;
    _stepStarted = std::chrono::steady_clock::now();
}

void ScriptRunner::Fail(const Step& step, const std::string& why)
{
    common::Log::Error("script line " + std::to_string(step.line) + " (" + step.command + " " + step.name + "): " + why);
    t_failed = true;
    Engine::Current().Quit();
    // Moving past the last step keeps Update from running anything more in the frames before the
    // engine stops.
    _current = _steps.size();
}

void ScriptRunner::Update()
{
    // Several steps can finish in one frame: a wait that already holds costs no time, and the loop
    // moves on to the next step at once.
    while (_current < _steps.size()) {
        const Step& step = _steps[_current];
        if (!Run(step)) {
            // Wall time is used, so the limit still works when game time stands still. It covers
            // hold, frames and seconds as well: a step that is unfinished after 60 seconds fails,
            // even if it asked for longer.
            double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - _stepStarted).count();
            if (waited > t_stepTimeout) Fail(step, "gave up waiting");
            return;
        }
        ++_current;
        // Negative means not started yet. Without the reset, a second "seconds" step would find
        // the old end time already past and finish at once.
        _framesLeft = -1;
        _untilTime = -1;
        _stepStarted = std::chrono::steady_clock::now();
        // Taps, text and pictures land at the next frame: the next step looks after them.
        if (step.command == "click" || step.command == "click-text" || step.command == "click-near" ||
            step.command == "type" || step.command == "key" || step.command == "screenshot")
            return;
    }
}

bool ScriptRunner::Run(const Step& step)
{
    const std::string& c = step.command;
    if (c == "wait-scene") return Engine::Current().SceneName() == step.name;
    if (c == "wait-login") {
        LoginScene* s = LoginScene::Instance();
        // No instance means the scene is not up yet, which counts as still waiting rather than as
        // an error.
        return s && step.name == LoginScene::GetStateName(s->GetState());
    }
    if (c == "wait-room") {
        RoomScene* s = RoomScene::Instance();
        return s && step.name == RoomScene::GetStateName(s->GetState());
    }
    if (c == "wait-object") return CountActive(step.name) >= (step.rest.empty() ? 1 : std::stoi(step.rest));
    if (c == "wait-popup") {
        for (const std::string& t : UiDriver::PopupTexts())
            if (t.find(step.name) != std::string::npos) return true;
        return false;
    }
    if (c == "wait-text") return AnyTextContains(step.name);
    // A click that can't reach its element returns false, so Update tries again each frame until
    // it works or the time runs out.
    if (c == "click") return UiDriver::Click(step.name);
    if (c == "click-text") return UiDriver::Click(UiDriver::FindByText(step.name));
    if (c == "click-near") return UiDriver::Click(UiDriver::FindNear(step.rest, step.name));
    if (c == "type") return UiDriver::Type(step.name, step.rest);
    if (c == "key") {
        UiDriver::PressKey(Keys().at(step.name));
        return true;
    }
    if (c == "hold") {
        InputSystem* input = Input::System();
        // The first call presses the key and always returns false, so even "hold W 0" releases it
        // in a later update. No other step runs in between, because the script stays on this one
        // until the key is up.
        if (_untilTime < 0) {
            _untilTime = Time::GameTime() + std::stof(step.rest);
            if (input) input->InjectKeyDown(Keys().at(step.name));
            return false;
        }
        if (Time::GameTime() < _untilTime) return false;
        if (input) input->InjectKeyUp(Keys().at(step.name));
        return true;
    }
    if (c == "frames") {
        if (_framesLeft < 0) _framesLeft = std::stol(step.name);
        // With "frames 2" the calls see 2, 1 and 0 and only the third returns true, so two frames
        // pass. "frames 0" is done at once.
        return _framesLeft-- <= 0;
    }
    if (c == "seconds") {
        // The end is fixed on the first call in game time, so the wait follows the game's clock
        // and not the wall clock.
        if (_untilTime < 0) _untilTime = Time::GameTime() + std::stof(step.name);
        return Time::GameTime() >= _untilTime;
    }
    if (c == "screenshot") {
        // Fail has already moved _current past the end. Returning true makes Update add one more,
        // which still ends the script.
        if (!ScreenCapture::CaptureScreenshot(step.name)) Fail(step, "no picture (nothing is drawn)");
        return true;
    }
    if (c == "log") {
        common::Log::Info("script: " + step.name);
        return true;
    }
    if (c == "quit") {
        Engine::Current().Quit();
        return true;
    }
    return true;
}

}  // namespace game
