/*
 * Builds specialised popups by reshaping the generic dialog body. Dialog calls BuildPopupBody,
 * turns the message text into a title and hands back the panel, on which Hint, MenuButton and
 * ScrollList then place their parts. Dialog has to come first, since the others need that panel as
 * their parent.
 */
#include "game/scenes/PopupTemplateKit.h"


namespace game::PopupTemplateKit {

void Label(Button* b, const char* text)
{
    if (auto* t = b->GetGameObject()->GetComponentInChildren<engine::Text>()) t->text = text;
}

Transform* Dialog(Popup* popup, Vector2 size, const std::string& title, const char* yes, const char* no, const char* ok)
{
    BuildPopupBody(popup, size);
    engine::Text* t = popup->_popupText.Get();
    RectTransform* rt = t->GetRectTransform();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    // With the anchors spanning the top edge, -60 is relative to the parent: a dialog 640 wide
    // gets a title 580 wide.
    rt->SetSizeDelta({-60, 56});
    rt->SetAnchoredPosition({0, -28});
    t->text = title;
    t->fontSize = 34;
    popup->_popupText = nullptr;  // openers pass no message: the title stays
    // An empty string also replaces the built-in label, which leaves that button blank.
    for (auto [button, text] : {std::pair{popup->_buttonYES, yes}, {popup->_buttonNO, no}, {popup->_buttonOK, ok}})
        if (GameObject* go = button.Get()) Label(go->GetComponent<Button>(), text);
    return popup->_popupBase->GetTransform();
}

engine::Text* Hint(Transform* body, Vector2 pos, float width, const std::string& text, int size)
{
    return SceneUi::CreateText("Hint", body, {0.5f, 0.5f}, pos, {width, 34}, text, size, SceneUi::kMutedInk);
}

Button* MenuButton(Transform* body, const char* name, float y, const char* label, Color color)
{
    return SceneUi::CreateButton(name, body, {0.5f, 0.5f}, {0, y}, {440, 64}, label, color);
}

RectTransform* ScrollList(Transform* body, const char* name, Vector2 pos, Vector2 size, float spacing)
{
    RectTransform* view = SceneUi::CreateRect(name, body, {0.5f, 1}, pos, size);
    return SceneUi::MakeScrollList(view, std::string(name) + "Content", spacing);
}

}  // namespace game::PopupTemplateKit
