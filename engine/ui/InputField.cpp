#include "engine/ui/InputField.h"

#include "common/Utf16.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void InputField::SetText(const std::string& text)
{
    std::u16string units = common::ToUtf16(text);
    if (characterLimit > 0 && units.size() > static_cast<size_t>(characterLimit)) units.resize(characterLimit);
    std::string next = common::ToUtf8(units);
    if (next == _text) return;
    _text = std::move(next);
    if (onValueChanged) onValueChanged(_text);
}

void InputField::Type(const std::string& utf8)
{
    std::u16string units = common::ToUtf16(_text);
    bool changed = false;
    for (char16_t added : common::ToUtf16(utf8)) {
        if (characterLimit > 0 && units.size() >= static_cast<size_t>(characterLimit)) break;
        char16_t unit = added;
        std::string current = common::ToUtf8(units);
        for (auto& v : _validators) {
            unit = v(current, static_cast<int>(units.size()), unit);
            if (unit == 0) break;
        }
        if (unit == 0) continue;
        units += unit;
        changed = true;
    }
    if (!changed) return;
    _text = common::ToUtf8(units);
    if (onValueChanged) onValueChanged(_text);
}

void InputField::Backspace()
{
    std::u16string units = common::ToUtf16(_text);
    if (units.empty()) return;
    units.pop_back();
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    _text = common::ToUtf8(units);
    if (onValueChanged) onValueChanged(_text);
}

void InputField::ActivateInputField()
{
    if (!interactable || !IsActiveAndEnabled()) return;
    if (UiSystem* ui = UiSystem::Current()) ui->SetFocus(this);
    _focused = true;
}

void InputField::DeactivateInputField()
{
    if (!_focused) return;
    _focused = false;
    if (UiSystem* ui = UiSystem::Current(); ui && ui->Focused() == this) ui->SetFocus(nullptr);
    if (onEndEdit) onEndEdit(_text);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::LateUpdate()
{
    if (engine::Text* t = textComponent.Get()) {
        std::string shown;
        if (password) shown.assign(common::ToUtf16(_text).size(), '*');
        else shown = _text;
        // A caret that blinks twice a second while editing.
        if (_focused && static_cast<long>(Time::UnscaledDeltaTime() >= 0 ? GetGameObject()->GetEngine().GetTime().unscaledTime * 2 : 0) % 2 == 0)
            shown += "|";
        t->supportRichText = false;
        t->text = shown;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(_text.empty() && !_focused);
}

}  // namespace engine
