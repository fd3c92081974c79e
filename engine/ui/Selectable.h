#pragma once
// Interactive elements: Button (click) and Toggle (on/off). Both tint their target
// graphic while pressed and when not interactable.
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // null: the graphic on the same object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Start() override;
    void LateUpdate() override;

private:
    bool _pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the check mark, shown while on
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    // Without the event (loading a saved state).
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void LateUpdate() override;

private:
    bool _isOn = true;
};

}  // namespace engine
