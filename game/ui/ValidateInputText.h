#pragma once
// Guards the text input on its object: characters outside the Basic Multilingual Plane
// (emoji and the like, which arrive as UTF-16 surrogates) and the bidirectional controls
// (which reorder the text after them) are refused as they are typed.
#include "engine/ui/InputField.h"
#include "game/GameBase.h"

namespace game {

class ValidateInputText : public Component {
public:
    InputField* input = nullptr;

    // The unit to insert, or 0 to refuse it.
    static char16_t ValidateInput(const std::string& text, int charIndex, char16_t addedChar);

    void Start() override;
};

}  // namespace game
