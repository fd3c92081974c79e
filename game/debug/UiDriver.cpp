/*
 * Finds interface elements through the graphics being drawn and acts on them with injected input.
 * The searches walk the graphics from the top down and climb from each to its parents, so an
 * element is found by what is visible of it. Click goes through TapPoint and CanClick, which
 * refuse an element that is covered, disabled or in a popup not ready for input. Type builds on
 * Click and sends its text only after the tap was accepted.
 */
#include "game/debug/UiDriver.h"

#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/Popup.h"

namespace game::UiDriver {

namespace {

// Touch down and touch up must carry the same finger id to form one tap.
constexpr int kDriverFinger = 11;

bool IsUnder(Transform* t, GameObject* ancestor)
{
    for (; t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

std::vector<Graphic*> TopFirst()
{
    UiSystem* ui = UiSystem::Current();
    if (!ui) return {};
    // Layout runs first so that the corners read later match the current state. What is drawn last
    // lies on top, hence the reversed order.
    ui->LayoutAll();
    std::vector<Graphic*> order = ui->DrawOrder();
    return {order.rbegin(), order.rend()};
}

// The topmost graphic below element that takes taps.
Graphic* HitGraphic(GameObject* element)
{
    for (Graphic* g : TopFirst())
        if (g->raycastTarget && IsUnder(g->GetTransform(), element)) return g;
    return nullptr;
}

Vector2 Centre(Graphic* g)
{
    Vector3 c[4];
    g->GetRectTransform()->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so their average is the middle: (10, 20) and (110, 60) give
    // (60, 40).
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

}  // namespace

GameObject* Find(const std::string& name)
{
    // Climbing from the graphics finds a named object that draws nothing itself but has a drawn
    // child. An object with no drawn graphic at or below it is not found.
    for (Graphic* g : TopFirst())
        for (Transform* t = g->GetTransform(); t; t = t->Parent())
            if (t->GetGameObject()->Name() == name) return t->GetGameObject();
    return nullptr;
}

GameObject* FindByText(const std::string& text)
{
    for (Graphic* g : TopFirst()) {
        auto* t = dynamic_cast<engine::Text*>(g);
        if (!t || t->text != text) continue;
        // The text is usually a label inside the control, so the closest ancestor that takes input
        // is returned. A matching text without one is passed over and the search goes on.
        for (Transform* up = t->GetTransform(); up; up = up->Parent())
            if (up->GetGameObject()->GetComponent<Selectable>() || up->GetGameObject()->GetComponent<InputField>())
                return up->GetGameObject();
    }
    return nullptr;
}

GameObject* FindNear(const std::string& text, const std::string& name)
{
    auto below = [&](Transform* root) -> GameObject* {
        std::vector<Transform*> stack{root};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (!t->GetGameObject()->ActiveInHierarchy()) continue;
            if (t->GetGameObject()->Name() == name) return t->GetGameObject();
            for (Transform* c : t->Children()) stack.push_back(c);
        }
        return nullptr;
    };
    for (Graphic* g : TopFirst()) {
        auto* t = dynamic_cast<engine::Text*>(g);
        if (!t || t->text != text) continue;
        // The search area widens one ancestor at a time, so with a same-named button in each row,
        // the one sharing the text's row is found before those of other rows.
        for (Transform* up = t->GetTransform()->Parent(); up; up = up->Parent())
            if (GameObject* found = below(up)) return found;
    }
    return nullptr;
}

bool CanClick(GameObject* element)
{
    if (!element || !element->ActiveInHierarchy()) return false;
    if (auto* s = element->GetComponent<Selectable>(); s && !s->IsInteractable()) return false;
    if (auto* f = element->GetComponent<InputField>(); f && !f->interactable) return false;
    if (Popup* p = element->GetComponentInParent<Popup>(); p && p->GetMode() != Popup::PopMode::Main) return false;
    Graphic* g = HitGraphic(element);
    UiSystem* ui = UiSystem::Current();
    if (!g || !ui) return false;
    // The ray is cast at the very point that would be tapped. A hit on the element or on something
    // below it counts, while a graphic of another element on top makes the tap fail.
    Graphic* hit = ui->Raycast(Centre(g));
    return hit && IsUnder(hit->GetTransform(), element);
}

std::optional<Vector2> TapPoint(GameObject* element)
{
    if (!CanClick(element)) return std::nullopt;
    return Centre(HitGraphic(element));
}

bool Click(GameObject* element)
{
    InputSystem* input = Input::System();
    std::optional<Vector2> point = input ? TapPoint(element) : std::nullopt;
    if (!point) return false;
    Vector2 at = *point;
    input->InjectTouchDown(kDriverFinger, at);
    input->InjectTouchUp(kDriverFinger, at);
    return true;
}

bool Click(const std::string& name) { return Click(Find(name)); }

bool Type(const std::string& name, const std::string& text)
{
    GameObject* element = Find(name);
    auto* field = element ? element->GetComponent<InputField>() : nullptr;
    if (!field || !Click(element)) return false;
    // Click succeeds only with an input system present, so it can be used below without a check.
    // The old text is cleared now, and the new text is queued behind the tap that focuses the
    // field.
    field->SetText("");
    Input::System()->InjectText(text);
    return true;
}

void PressKey(engine::KeyCode key)
{
    if (InputSystem* input = Input::System()) {
        input->InjectKeyDown(key);
        input->InjectKeyUp(key);
    }
}

std::string PopupText(const Popup* popup)
{
    if (!popup) return "";
    if (popup->_popupText) return popup->_popupText->text;
    // A specialised popup shows its title where a message would be.
    if (GameObject* base = popup->_popupBase.Get())
        for (Transform* child : base->GetTransform()->Children())
            if (child->GetGameObject()->Name() == "Text")
                if (auto* t = child->GetGameObject()->GetComponent<engine::Text>()) return t->text;
    return "";
}

std::vector<std::string> PopupTexts()
{
    std::vector<std::string> out;
    for (Popup* p : Engine::Current().FindObjectsOfType<Popup>())
        if (!p->IsClose()) out.push_back(PopupText(p));
    return out;
}

Popup* TopPopup()
{
    Popup* top = nullptr;
    // Each match replaces the one before, so the last popup in the engine's list that is not
    // closed wins.
    for (Popup* p : Engine::Current().FindObjectsOfType<Popup>())
        if (!p->IsClose()) top = p;
    return top;
}

}  // namespace game::UiDriver
