#include "engine/ui/InputField.h"

#include "common/Utf16.h"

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

}  // namespace engine
