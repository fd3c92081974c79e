#include "tools/pomtaro-bots/BotHands.h"

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "game/debug/UiDriver.h"

namespace bots {

using engine::Vector2;

namespace {
// Finger numbers of their own, away from the interface driver's and the mouse's.
int FingerId(BotHands::Finger f) { return 40 + static_cast<int>(f); }
}  // namespace

bool BotHands::Tap(engine::GameObject* element) { return game::UiDriver::Click(element); }

bool BotHands::Tap(const std::string& name) { return game::UiDriver::Click(name); }

void BotHands::TypeIntoFocused(engine::InputField* field, const std::string& text)
{
    engine::InputSystem* input = engine::Input::System();
    if (!input || !field->IsFocused()) return;
    // Select-all and delete, as a keyboard would.
    field->SetText("");
    input->InjectText(text);
}

bool BotHands::TapWith(Finger finger, engine::GameObject* element)
{
    engine::InputSystem* input = engine::Input::System();
    std::optional<Vector2> at = input ? game::UiDriver::TapPoint(element) : std::nullopt;
    if (!at || IsDown(finger)) return false;
    input->InjectTouchDown(FingerId(finger), *at);
    input->InjectTouchUp(FingerId(finger), *at);
    return true;
}

bool BotHands::Press(Finger finger, engine::GameObject* element)
{
    if (IsDown(finger)) return true;
    engine::InputSystem* input = engine::Input::System();
    std::optional<Vector2> at = input ? game::UiDriver::TapPoint(element) : std::nullopt;
    if (!at) return false;
    input->InjectTouchDown(FingerId(finger), *at);
    _down[Index(finger)] = *at;
    return true;
}

void BotHands::Drag(Finger finger, Vector2 centre, Vector2 target)
{
    engine::InputSystem* input = engine::Input::System();
    if (!input) return;
    auto& at = _down[Index(finger)];
    if (!at) {
        input->InjectTouchDown(FingerId(finger), centre);
        at = centre;
    }
    if (at->x == target.x && at->y == target.y) return;
    input->InjectTouchMove(FingerId(finger), target);
    at = target;
}

void BotHands::Lift(Finger finger)
{
    auto& at = _down[Index(finger)];
    if (!at) return;
    if (engine::InputSystem* input = engine::Input::System()) input->InjectTouchUp(FingerId(finger), *at);
    at.reset();
}

void BotHands::LiftAll()
{
    for (int f = 1; f < Index(Finger::Count); ++f) Lift(static_cast<Finger>(f));
}

}  // namespace bots
