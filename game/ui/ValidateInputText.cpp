#include "game/ui/ValidateInputText.h"

#include "common/VisibleText.h"

namespace game {

char16_t ValidateInputText::ValidateInput(const std::string&, int, char16_t addedChar)
{
    const bool surrogate = addedChar >= 0xD800 && addedChar <= 0xDFFF;
    return surrogate || common::IsBidiControl(addedChar) ? u'\0' : addedChar;
}

void ValidateInputText::Start()
{
    input = GetComponent<InputField>();
    // The check needs nothing of this component, so the hook outlives it safely.
    if (input) input->AddValidator(&ValidateInputText::ValidateInput);
}

}  // namespace game
