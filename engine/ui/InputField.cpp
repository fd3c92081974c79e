#include "engine/ui/InputField.h"

#include <algorithm>

#include "common/Utf16.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsControl(char16_t u) { return u < 0x20 || u == 0x7F; }
}  // namespace

// The text is stored before the handler runs, so a handler that reads Text() gets the new value.
// An edit that leaves the text equal raises no event.
void InputField::Changed(std::u16string units)
{
    std::string next = common::ToUtf8(units);
    _caret = std::clamp(_caret, 0, static_cast<int>(units.size()));
    if (next == _text) return;
    _text = std::move(next);
    if (onValueChanged) onValueChanged(_text);
}

void InputField::SetText(const std::string& text)
{
    std::u16string units = common::ToUtf16(text);
    if (characterLimit > 0 && units.size() > static_cast<size_t>(characterLimit)) units.resize(characterLimit);
    // Set ahead of the comparison in Changed, so the caret goes to the end even when the same text
    // is set again.
    _caret = static_cast<int>(units.size());
    Changed(std::move(units));
}

// Works on a local copy and commits once, so a long paste raises onValueChanged at most once. With
// a limit of 5, text "abcd" and the caret at 4, typing "xy" inserts x and stops at y.
void InputField::Type(const std::string& utf8)
{
    std::u16string units = common::ToUtf16(_text);
    int caret = std::clamp(_caret, 0, static_cast<int>(units.size()));
    for (char16_t added : common::ToUtf16(utf8)) {
        // Skipped rather than ending the loop: pasting "a", a line break and "b" inserts "ab".
        if (IsControl(added)) continue;
        if (characterLimit > 0 && units.size() >= static_cast<size_t>(characterLimit)) break;
        char16_t unit = added;
        // Encoded again for each unit, so the validators see what this same call has already
        // inserted.
        std::string current = common::ToUtf8(units);
        for (auto& v : _validators) {
            unit = v(current, caret, unit);
            // A refusal ends the chain; later validators are not asked about this unit.
            if (unit == 0) break;
        }
        if (unit == 0) continue;
        units.insert(units.begin() + caret, unit);
        ++caret;
    }
    _caret = caret;
    Changed(std::move(units));
}

void InputField::SetComposition(const std::string& utf8) { _composition = utf8; }

void InputField::Backspace()
{
    std::u16string units = common::ToUtf16(_text);
    int caret = std::clamp(_caret, 0, static_cast<int>(units.size()));
    if (caret == 0) return;
    int from = caret - 1;
    // A surrogate pair goes as a whole. With "a" and a pair (3 units) and the caret at 3, from is
    // 2, a low surrogate after a high one, so it drops to 1 and two units are erased.
    if (from > 0 && IsLowSurrogate(units[from]) && IsHighSurrogate(units[from - 1])) --from;
    units.erase(from, caret - from);
    _caret = from;
    Changed(std::move(units));
}

void InputField::Delete()
{
    std::u16string units = common::ToUtf16(_text);
    int caret = std::clamp(_caret, 0, static_cast<int>(units.size()));
    if (caret >= static_cast<int>(units.size())) return;
    int to = caret + 1;
    // The mirror of Backspace: the pair after the caret goes as a whole, and the caret keeps its
    // index.
    if (to < static_cast<int>(units.size()) && IsHighSurrogate(units[caret]) && IsLowSurrogate(units[to])) ++to;
    units.erase(caret, to - caret);
    Changed(std::move(units));
}

void InputField::MoveCaret(int characters)
{
    std::u16string units = common::ToUtf16(_text);
    int caret = std::clamp(_caret, 0, static_cast<int>(units.size()));
    for (; characters > 0 && caret < static_cast<int>(units.size()); --characters) {
        ++caret;
        // Landing on a low surrogate means the step stopped inside a pair, so one more unit is
        // taken; the leftward loop does the same.
        if (caret < static_cast<int>(units.size()) && IsLowSurrogate(units[caret])) ++caret;
    }
    for (; characters < 0 && caret > 0; ++characters) {
        --caret;
        if (caret > 0 && IsLowSurrogate(units[caret])) --caret;
    }
    _caret = caret;
}

void InputField::MoveCaretToEnd() { _caret = static_cast<int>(common::ToUtf16(_text).size()); }

void InputField::ActivateInputField()
{
    if (!interactable || !IsActiveAndEnabled()) return;
    if (UiSystem* ui = UiSystem::Current()) ui->SetFocus(this);
    // Only a field gaining focus moves its caret; a click on one already being edited leaves it in
    // place.
    if (!_focused) MoveCaretToEnd();
    _focused = true;
}

void InputField::DeactivateInputField()
{
    if (!_focused) return;
    // Cleared before SetFocus and onEndEdit, so a call back into this method from either returns
    // at once and onEndEdit does not run twice.
    _focused = false;
    _composition.clear();
    if (UiSystem* ui = UiSystem::Current(); ui && ui->Focused() == this) ui->SetFocus(nullptr);
    if (onEndEdit) onEndEdit(_text);
}

void InputField::Submit()
{
    if (!_focused) return;
    // Runs a copy, so the handler may replace onSubmit while it executes. If the handler ends
    // editing itself, the call below finds the field unfocused and does nothing.
    if (auto submit = onSubmit) submit(_text);
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

int InputField::KeepCaretInView(engine::Text& t, const std::u16string& beforeCaret, const std::u16string& afterCaret)
{
    auto* rt = t.GetRectTransform();
    const float room = rt ? rt->GetRect().width : 0;
    int from = std::clamp(_scroll, 0, static_cast<int>(beforeCaret.size()));
    if (room <= 0) return from;
    auto width = [&](const std::u16string& shown) {
        t.text = common::ToUtf8(shown);
        return t.PreferredWidth();
    };
    auto next = [&](int at) { return at + (IsHighSurrogate(beforeCaret[at]) && at + 1 < static_cast<int>(beforeCaret.size()) ? 2 : 1); };
    auto previous = [&](int at) { return at - (at >= 2 && IsLowSurrogate(beforeCaret[at - 1]) ? 2 : 1); };
    // The caret (and its bar) inside the field; then back as far as the rest still fits,
    // so that deleting at the end brings the start back into view.
    while (from < static_cast<int>(beforeCaret.size()) && width(beforeCaret.substr(from) + u'|') > room) from = next(from);
    while (from > 0 && width(beforeCaret.substr(previous(from)) + u'|' + afterCaret) <= room) from = previous(from);
    return from;
}

void InputField::LateUpdate()
{
    if (engine::Text* t = textComponent.Get()) {
        std::u16string units = common::ToUtf16(_text);
        int caret = std::clamp(_caret, 0, static_cast<int>(units.size()));
        std::u16string composing = common::ToUtf16(_composition);
        if (password) {
            units.assign(units.size(), u'*');
            composing.assign(composing.size(), u'*');
        }
        // The composition sits at the caret and the caret after it.
        const std::u16string before = units.substr(0, caret) + composing, after = units.substr(caret);
        // A text wider than the field scrolls so that the caret stays in view (the field's
        // mask cuts the rest); measured again only when what is shown changes.
        std::u16string key = before + u'\n' + after;
        if (!_focused) _scroll = 0;
        else if (key != _scrollKey) _scroll = KeepCaretInView(*t, before, after);
        _scrollKey = _focused ? std::move(key) : std::u16string();
        // At the end the caret blinks twice a second; inside the text it stays lit, so that
        // the text does not jump.
        std::u16string shown = before.substr(std::min<size_t>(_scroll, before.size()));
        const bool atEnd = caret == static_cast<int>(units.size());
        if (_focused && (!atEnd || static_cast<long>(GetGameObject()->GetEngine().GetTime().unscaledTime * 2) % 2 == 0))
            shown += u'|';
        shown += after;
        t->supportRichText = false;
        t->text = common::ToUtf8(shown);
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(_text.empty() && _composition.empty() && !_focused);
}

}  // namespace engine
