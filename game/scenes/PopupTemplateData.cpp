// The generic message popup: a dimming ray blocker, a rounded dialog with the message and
// OK or Yes/No buttons, opening and closing states on its animator.
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "game/assets/UiSprites.h"
#include "game/scenes/PopupTemplateData.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupAutoSize.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

// Grows the dialog from 0.6 to slightly over full size at 0.18 seconds and settles at 1 by 0.25.
// The tracks find their targets by object name, so "PopupBase" and "RayBlock" must match the names
// given in BuildPopupBody.
ClipRef OpenClip()
{
    AnimationClip c("PopupOpen");
    c.Scale("PopupBase", {{0, {0.6f, 0.6f, 1}, KeyInterp::Smooth}, {0.18f, {1.05f, 1.05f, 1}, KeyInterp::Smooth}, {0.25f, {1, 1, 1}}});
    // Opaque from 0.15 on; the last key just holds the value until the clip's end.
    c.Colour("PopupBase", {{0, {1, 1, 1, 0}}, {0.15f, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 1}}});
    c.Colour("RayBlock", {{0, {0, 0, 0, 0}}, {0.2f, {0, 0, 0, 0.3f}}, {0.25f, {0, 0, 0, 0.3f}}});
    return std::make_shared<const AnimationClip>(std::move(c));
}

// Starts from the values on which the opening clip ends, scale 1, full alpha and a dimming of 0.3,
// so a fully opened popup closes without a jump.
ClipRef CloseClip()
{
    AnimationClip c("PopupClose");
    c.Scale("PopupBase", {{0, {1, 1, 1}, KeyInterp::Smooth}, {0.18f, {0.7f, 0.7f, 1}}});
    c.Colour("PopupBase", {{0, {1, 1, 1, 1}}, {0.18f, {1, 1, 1, 0}}});
    c.Colour("RayBlock", {{0, {0, 0, 0, 0.3f}}, {0.18f, {0, 0, 0, 0}}});
    return std::make_shared<const AnimationClip>(std::move(c));
}

}  // namespace

GameObject* BuildPopupBody(Popup* popup, Vector2 size)
{
    GameObject* root = popup->GetGameObject();
    const Color ink{0.22f, 0.18f, 0.16f, 1};
    auto* ray = root->GetTransform();
    // Created before the dialog so that it lies behind it. Stretched over the popup's area, it
    // catches clicks meant for what is underneath.
    Image* block = SceneUi::CreateImage("RayBlock", ray, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0.3f});
    block->GetRectTransform()->Stretch();
    RectTransform* base = SceneUi::CreateRect("PopupBase", ray, {0.5f, 0.5f}, {0, 0}, size);
    base->SetPivot({0.5f, 0.5f});
    // Gives panel, text and buttons one common alpha; PopupBase has no image of its own that could
    // fade.
    base->GetGameObject()->AddComponent<CanvasGroup>();
    Image* panel = SceneUi::CreateImage("Panel", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {0, 0},
                                        {1, 0.97f, 0.90f, 1}, UiSprites::RoundedFrame(28, 6));
    panel->GetRectTransform()->Stretch();
    engine::Text* text = SceneUi::CreateText("Text", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, "", 30, ink);
    text->GetRectTransform()->Stretch();
    // Leaves 120 free at the bottom. The buttons take 32 to 104 of that, so the text stays 16
    // above them.
    text->GetRectTransform()->SetOffsetMin({40, 120});
    text->GetRectTransform()->SetOffsetMax({-40, -36});
    const Color green{0.30f, 0.70f, 0.35f, 1}, red{0.85f, 0.35f, 0.30f, 1}, orange{0.95f, 0.60f, 0.20f, 1};
    // OK stands in the middle and overlaps the places of the other two, so it is an alternative to
    // the pair and not a third button beside it.
    Button* ok = SceneUi::CreateButton("ButtonOK", base->GetTransform(), {0.5f, 0}, {0, 32}, {210, 72}, "OK", orange);
    Button* yes = SceneUi::CreateButton("ButtonYES", base->GetTransform(), {0.5f, 0}, {-120, 32}, {210, 72}, "はい", green);
    Button* no = SceneUi::CreateButton("ButtonNO", base->GetTransform(), {0.5f, 0}, {120, 32}, {210, 72}, "いいえ", red);
    for (Button* b : {ok, yes, no}) b->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
    popup->_popupBase = base->GetGameObject();
    popup->_popupText = text;
    popup->_rayBlock = block->GetGameObject();
    popup->_buttonOK = ok->GetGameObject();
    popup->_buttonYES = yes->GetGameObject();
    popup->_buttonNO = no->GetGameObject();
    root->AddComponent<PopupAnimationController>();
    // Sits on the parent of the two objects that the clips name.
    auto* animator = root->AddComponent<Animator>();
    animator->AddState(OpenClip());
    animator->AddState(CloseClip());
    return root;
}

void RegisterPopupTemplates()
{
    ObjectTemplates::Register("Popup", [](Transform* parent) {
        GameObject* go = GameObject::Create("Popup", parent);
        go->AddComponent<RectTransform>()->Stretch();
        auto* popup = go->AddComponent<Popup>();
        BuildPopupBody(popup);
        // Needs the finished body, from which it takes the dialog and the text. Popups built
        // through Dialog don't get this component and keep the size they pass.
        go->AddComponentWith<PopupAutoSize>([&](PopupAutoSize& a) {
            a._body = popup->_popupBase->GetComponent<RectTransform>();
            a._text = popup->_popupText;
        });
        return go;
    });
}

}  // namespace game
