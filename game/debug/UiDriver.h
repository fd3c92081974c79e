#pragma once
// Scripted use of the interface, as a player would: elements are found by their object's
// name (or by a text they show), tapped at their centre through the input system and typed
// into through the focused text field. Taps and text take effect in the next frame. Used
// by scripted runs, bots and tests.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/GameBase.h"

namespace game {

class Popup;

namespace UiDriver {

// The topmost drawn active element called name, or null.
GameObject* Find(const std::string& name);
// The topmost drawn element that can be tapped and shows a text equal to text, or null.
GameObject* FindByText(const std::string& text);
// The element called name nearest to a text equal to text: found below the text's closest
// ancestor that holds one (the kick button of one member's row).
GameObject* FindNear(const std::string& text, const std::string& name);
// Whether a tap at the element's centre would reach it now: drawn, not covered, interactable,
// and in a popup only while that popup is open for input.
bool CanClick(GameObject* element);
// Where a tap reaches the element (screen pixels), when CanClick holds.
std::optional<Vector2> TapPoint(GameObject* element);
// Taps the element; false (nothing sent) when CanClick fails.
bool Click(GameObject* element);
bool Click(const std::string& name);
// Taps the text field, empties it and types text into it.
bool Type(const std::string& name, const std::string& text);
void PressKey(engine::KeyCode key);

// The open popups' messages (a specialised popup's title), oldest first.
std::vector<std::string> PopupTexts();
// The newest popup that is open for input, or null.
Popup* TopPopup();
// The message (or title) a popup shows.
std::string PopupText(const Popup* popup);

}  // namespace UiDriver

}  // namespace game
