#pragma once
// A single-line text input. Typed characters pass, one UTF-16 unit at a time, through the
// validation hook: each handler returns the unit to insert, or 0 to refuse it. A click
// focuses it; while focused it takes the typed text, Backspace, and Return (end of edit).
// It shows its text (or stars for a password) in its text component, and the placeholder
// while empty.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Text;
class Graphic;

class InputField : public Component, public IPointerClickHandler {
public:
    using Validator = std::function<char16_t(const std::string& text, int charIndex, char16_t added)>;

    const std::string& Text() const { return _text; }
    // Set by code: not validated, but cut to the character limit.
    void SetText(const std::string& text);
    // 0: no limit. Counted in UTF-16 units.
    int characterLimit = 0;
    bool interactable = true;
    bool password = false;
    Ref<engine::Text> textComponent;
    Ref<Graphic> placeholder;

    // Handlers run in the order added; a later one sees what the earlier ones returned.
    void AddValidator(Validator v) { _validators.push_back(std::move(v)); }

    // What a keyboard or an IME delivers: each unit validated and appended.
    void Type(const std::string& utf8);
    void Backspace();

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    // Ends editing (onEndEdit runs when it was focused).
    void DeactivateInputField();

    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    std::string _text;
    std::vector<Validator> _validators;
    bool _focused = false;
};

}  // namespace engine
