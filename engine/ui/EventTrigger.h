/*
 * Routes six pointer events through one list of callbacks. Each handler override only names its
 * event type and passes the data by reference to Run, which calls the matching entries in the
 * order they were added, so one callback's changes to the event data are seen by the next.
 */
#pragma once
// Receives the pointer events of its element and runs the entries configured for each.
// Derived components override the entry points and call the base first.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Implementing all six interfaces makes this a handler of every event type here, even of those
// without an entry.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID;
        std::function<void(PointerEventData&)> callback;
    };
    // Several entries may share a type; all of them run.
    std::vector<Entry> triggers;
    void AddEntry(EventTriggerType type, std::function<void(PointerEventData&)> callback)
    {
        triggers.push_back({type, std::move(callback)});
    }

    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

private:
    void Run(EventTriggerType type, PointerEventData& e)
    {
        // Callbacks may add or remove entries, which would invalidate iteration over the live
        // list. With the copy, such changes count from the next event, and an empty callback is
        // skipped.
        auto copy = triggers;
        for (auto& t : copy)
            if (t.eventID == type && t.callback) t.callback(e);
    }
};

}  // namespace engine
