#pragma once
// The interface's per-frame work: lays out every canvas, turns the frame's pointer events
// into presses, drags, releases and clicks on the elements under them (what is drawn on
// top is hit first), feeds typed text to the focused input (Tab moves the focus to the next
// field), and builds the batched geometry the renderer draws.
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;
struct InputEvent;

class UiSystem : public Subsystem, public UiSource {
public:
    // Pixels a pointer moves before a drag begins.
    float dragThreshold = 5;

    static UiSystem* Current();

    void BeginFrame() override;
    void BuildUi(UiDrawList& out) override;

    // Lays out every canvas now (the frame does it before input and before drawing).
    void LayoutAll();
    // Graphics in drawing order, bottom first (after the last layout).
    std::vector<Graphic*> DrawOrder() const;
    // The topmost graphic that takes hits at a screen point, or null.
    Graphic* Raycast(Vector2 screen) const;

    // Pointer input straight from code (tests); the frame's input goes the same way.
    void PointerDown(int id, Vector2 pos);
    void PointerMove(int id, Vector2 pos);
    void PointerUp(int id, Vector2 pos);

    // Every canvas tells the interface of its engine when it wakes, so that a frame never
    // searches all objects for them.
    static void AddCanvas(Canvas* canvas);

    InputField* Focused() const { return _focus.Get(); }
    void SetFocus(InputField* field);

    int LastBatchCount() const { return _lastBatches; }

private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        Ref<GameObject> click;
        bool dragging = false;
    };
    std::vector<Canvas*> Canvases() const;
    void Collect(std::vector<Graphic*>& out) const;
    // The frame's typed text and keys, each to the field that has the focus when it comes.
    void EditFocused(const std::vector<InputEvent>& events);
    // The field step places away from `from` (wrapping) among those a tap could reach.
    InputField* NextField(InputField* from, int step) const;

    mutable std::vector<Ref<Canvas>> _canvases;
    mutable bool _scanned = false;  // canvases that woke before the interface existed were looked up
    std::map<int, Pointer> _pointers;
    Ref<InputField> _focus;
    Ref<InputField> _typingInto;  // the field the platform's typing was last asked for
    int _lastBatches = 0;
};

}  // namespace engine
