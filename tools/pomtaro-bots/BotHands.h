#pragma once
// A bot's fingers: everything it does reaches the game as a player's touches and typing do,
// through the engine's scripted input. Taps and typing land in the next frame; a held
// finger stays down until it is lifted.
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class InputField;
}

namespace bots {

class BotHands {
public:
    enum class Finger { MainStick = 1, SubStick, Turbo, Fire, Jump, Special, Count };

    // A tap on the element (by object name); false when it cannot be tapped now.
    bool Tap(engine::GameObject* element);
    bool Tap(const std::string& name);
    // Empties the focused text field and types into it.
    void TypeIntoFocused(engine::InputField* field, const std::string& text);

    // A quick tap with one of the battle fingers, so that two buttons can go in one frame.
    bool TapWith(Finger finger, engine::GameObject* element);
    // Holds a finger on the element; false when it cannot be touched now.
    bool Press(Finger finger, engine::GameObject* element);
    // Puts the finger on a stick's centre (screen pixels) if it is not down, then moves it to
    // the target point.
    void Drag(Finger finger, engine::Vector2 centre, engine::Vector2 target);
    void Lift(Finger finger);
    void LiftAll();
    bool IsDown(Finger finger) const { return _down[Index(finger)].has_value(); }

private:
    static int Index(Finger f) { return static_cast<int>(f); }
    std::optional<engine::Vector2> _down[static_cast<int>(Finger::Count)];
};

}  // namespace bots
