#pragma once
// The event trigger on each stick area: forwards pointer down, drag and up to the touch
// controls after running its own configured entries.
#include <functional>

#include "engine/ui/EventTrigger.h"
#include "game/GameBase.h"

namespace game {

class InputEventHandler : public EventTrigger {
public:
    using InputEvent = std::function<void(PointerEventData&)>;
    InputEvent _onPointerDown;
    InputEvent _onPointerDrag;
    InputEvent _onPointerUp;

    void OnPointerDown(PointerEventData& e) override
    {
        EventTrigger::OnPointerDown(e);
        if (_onPointerDown) _onPointerDown(e);
    }
    void OnDrag(PointerEventData& e) override
    {
        EventTrigger::OnDrag(e);
        if (_onPointerDrag) _onPointerDrag(e);
    }
    void OnPointerUp(PointerEventData& e) override
    {
        EventTrigger::OnPointerUp(e);
        if (_onPointerUp) _onPointerUp(e);
    }
};

}  // namespace game
