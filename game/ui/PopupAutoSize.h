#pragma once
// Grows a message popup's dialog body to fit its message (never below the template's size,
// never past the screen), so that long notices keep clear of the buttons.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

class PopupAutoSize : public Component {
public:
    Ref<RectTransform> _body;
    Ref<engine::Text> _text;
    float _minHeight = 360;
    // Body height that is not message: the margins above and below it (buttons included).
    float _chrome = 176;

    void LateUpdate() override;
};

}  // namespace game
