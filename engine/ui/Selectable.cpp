/*
 * Turns pointer events into a pressed state, clicks and switched values, and shows that state as a
 * tint. The tint is worked out afresh in every LateUpdate, so code may change the flags or colours
 * without notifying anything.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const
{
    if (!interactable) return false;
    // The walk starts at the element's own object, and a single blocking group at any height is
    // enough.
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* g = t->GetGameObject()->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

void Selectable::Start()
{
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&)
{
    if (IsInteractable()) _pressed = true;
}

// Not conditional on being interactable, so an element disabled during a press does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void Selectable::LateUpdate()
{
    if (Graphic* g = targetGraphic.Get())
        g->stateTint = !IsInteractable() ? disabledColor : _pressed ? pressedColor : normalColor;
}

void Button::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::SetIsOn(bool on)
{
    // Setting the present value raises no event, so a handler may set it again without looping.
    if (on == _isOn) return;
    _isOn = on;
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) { _isOn = on; }

void Toggle::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::LateUpdate()
{
    // The override replaces the base update, so without this call a toggle would lose its tint.
    Selectable::LateUpdate();
    if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

}  // namespace engine
