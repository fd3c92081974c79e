/*
 * Plays a fixed demonstration of the touch controls, popups and gauges. Start launches Script,
 * which presses both sticks, drags them over six frames and then opens two popups, while Update
 * feeds the gauges on every frame. The touches are never lifted here, so the script leaves both
 * sticks held.
 */
#include "game/debug/GalleryDirector.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/MainGameInput.h"
#include "game/ui/PopupManager.h"

namespace game {

namespace {
// Gives a popup a fixed size and its own place, so that the two stand side by side.
void Place(GameObject* base, Vector2 pos)
{
    auto* rt = base->GetComponent<RectTransform>();
    rt->SetSizeDelta({540, 270});
    rt->SetAnchoredPosition(pos);
}
}  // namespace

void GalleryDirector::Start() { StartCoroutine(Script()); }

Task GalleryDirector::Script()
{
    co_await NextFrame();
    // Fingers on both sticks, moved as a player would.
    MainGameInput* in = MainGameInput::Instance();
    InputSystem* input = Input::System();
    if (in && input) {
        Vector3 mb = in->_stickBG->GetTransform()->Position();
        Vector3 sb = in->_subStickBG->GetTransform()->Position();
        // Touch ids 1 and 2 keep the fingers apart; the moves below must use the same ids.
        input->InjectTouchDown(1, {mb.x, mb.y});
        input->InjectTouchDown(2, {sb.x, sb.y});
        co_await NextFrame();
        // One step per frame makes the jump a drag: the first finger ends 84 right of its start
        // and 72 up the y axis, the second 96 left and 36 up.
        for (int i = 1; i <= 6; ++i) {
            input->InjectTouchMove(1, {mb.x + 14.0f * i, mb.y + 12.0f * i});
            input->InjectTouchMove(2, {sb.x - 16.0f * i, sb.y + 6.0f * i});
            co_await NextFrame();
        }
    }
    // The popups come last: their ray blockers would swallow the touches.
    if (Popup* p = PopupManager::OpenPopup("サーバーとの接続が切れました。\nもう一度ログインしてください。", Popup::PopButtonType::OK, 0))
        if (GameObject* base = p->_popupBase.Get()) Place(base, {-300, 140});
    if (Popup* p = PopupManager::OpenPopup("ルームから退出しますか？\n<color=#d04030>バトルの成績は保存されます。</color>",
                                           Popup::PopButtonType::YesNo, 0.1f))
        if (GameObject* base = p->_popupBase.Get()) Place(base, {310, 110});
}

void GalleryDirector::Update()
{
    float t = Time::GameTime();
    // The sine runs from -1 to 1, so this gauge swings between 1 and 3 out of 3.
    MainGameInput::SetTurboGaugeParam(2.0f + std::sin(t), 3);
    MainGameInput::SetAttackGaugeParam(0.65f, 1);
    MainGameInput::SetExAttackGaugeParam(0.3f, 1);
    MainGameInput::SetAttackCountParam(7);
    MainGameInput::SetShowExAttackButton(true);
    if (Gauge* g = lifeGauge.Get()) g->SetParam(72, 100);
    if (Gauge* g = lifeGaugeZenkaku.Get()) g->SetParam(2.6f, 5);
}

}  // namespace game
