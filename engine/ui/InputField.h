#pragma once
// A single-line text input. Typed characters pass, one UTF-16 unit at a time, through the
// validation hook: each handler returns the unit to insert, or 0 to refuse it. A click
// focuses it; while focused it takes typed and pasted text at its caret, an input method's
// composition (shown at the caret until committed), Backspace, Delete, the arrows, Home
// and End, and Return (submit, then end of edit). Line breaks and other control characters
// are never inserted. It shows its text (or stars for a password) in its text component,
// and the placeholder while empty; a text wider than the text component scrolls so that the
// caret stays in view (a mask on a parent of the text component cuts what lies outside).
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
    // Set by code: not validated, but cut to the character limit. The caret goes to the end.
    void SetText(const std::string& text);
    // 0: no limit. Counted in UTF-16 units.
    int characterLimit = 0;
    bool interactable = true;
    bool password = false;
    Ref<engine::Text> textComponent;
    Ref<Graphic> placeholder;

    // Handlers run in the order added; a later one sees what the earlier ones returned.
    void AddValidator(Validator v) { _validators.push_back(std::move(v)); }

    // What a keyboard, the clipboard or an input method delivers: each unit validated and
    // inserted at the caret; the validators get the caret as the character index.
    void Type(const std::string& utf8);
    // The input method's text in progress: shown, not part of Text(); empty when it ends.
    void SetComposition(const std::string& utf8);
    const std::string& Composition() const { return _composition; }
    void Backspace();
    void Delete();
    // By characters (a surrogate pair is one), clamped to the text.
    void MoveCaret(int characters);
    void MoveCaretToStart() { _caret = 0; }
    void MoveCaretToEnd();
    // In UTF-16 units from the start.
    int CaretPosition() const { return _caret; }

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    // Ends editing (onEndEdit runs when it was focused).
    void DeactivateInputField();
    // Return: onSubmit with the text, then the end of editing.
    void Submit();

    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onSubmit;
    std::function<void(const std::string&)> onEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    void Changed(std::u16string units);
    // The first unit shown of the text before the caret, so that the caret fits.
    int KeepCaretInView(engine::Text& t, const std::u16string& beforeCaret, const std::u16string& afterCaret);

    std::string _text;
    std::string _composition;
    int _caret = 0;
    std::vector<Validator> _validators;
    bool _focused = false;
    int _scroll = 0;             // first unit shown while focused
    std::u16string _scrollKey;   // what the scroll was measured for
};

}  // namespace engine
