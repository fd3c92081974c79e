/*
 * Works out the body height in each late update and writes it only when it differs.
 */
#include "game/ui/PopupAutoSize.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace game {

void PopupAutoSize::LateUpdate()
{
    RectTransform* body = _body.Get();
    engine::Text* text = _text.Get();
    if (!body || !text) return;
    float want = std::max(_minHeight, text->PreferredHeight() + _chrome);
    // The screen cap comes last, so it beats _minHeight: a canvas 300 high gives 276, not 360.
    if (Canvas* canvas = Canvas::Of(GetTransform())) want = std::min(want, canvas->Size().y - 24);
    Vector2 size = body->SizeDelta();
    if (size.y != want) body->SetSizeDelta({size.x, want});
}

}  // namespace game
