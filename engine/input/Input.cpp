#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

InputSystem::InputSystem(std::unique_ptr<InputSource> source) : _source(std::move(source)) {}
InputSystem::~InputSystem() = default;

namespace {
InputEvent Pointer(InputEvent::Kind kind, int fingerId, Vector2 pos)
{
    InputEvent e;
    e.kind = kind;
    e.fingerId = fingerId;
    e.position = pos;
    return e;
}
}  // namespace

void InputSystem::InjectTouchDown(int fingerId, Vector2 pos) { Inject(Pointer(InputEvent::Kind::PointerDown, fingerId, pos)); }
void InputSystem::InjectTouchMove(int fingerId, Vector2 pos) { Inject(Pointer(InputEvent::Kind::PointerMove, fingerId, pos)); }
void InputSystem::InjectTouchUp(int fingerId, Vector2 pos) { Inject(Pointer(InputEvent::Kind::PointerUp, fingerId, pos)); }
void InputSystem::InjectKeyDown(KeyCode key, bool repeat)
{
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    e.repeat = repeat;
    Inject(std::move(e));
}
void InputSystem::InjectKeyUp(KeyCode key)
{
    InputEvent e;
    e.kind = InputEvent::Kind::KeyUp;
    e.key = key;
    Inject(std::move(e));
}
void InputSystem::InjectText(const std::string& utf8)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = utf8;
    Inject(std::move(e));
}

void InputSystem::InjectComposition(const std::string& utf8)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Composition;
    e.text = utf8;
    Inject(std::move(e));
}

void InputSystem::SetTextInput(bool active, const Rect& area)
{
    _textInput = active;
    // Unfinished composition is dropped here, as BeginFrame does not clear it.
    if (!active) _composition.clear();
    if (_source) _source->SetTextInput(active, area);
}

void InputSystem::BeginFrame()
{
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Resets Began and Moved alike, so a press reads as Began for one frame only.
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Only the edges are cleared; _keys carries over, since a held key sends no new press.
    std::fill(std::begin(_keysDown), std::end(_keysDown), false);
    std::fill(std::begin(_keysUp), std::end(_keysUp), false);
    _inputString.clear();
    _pointerEvents.clear();
    _textEvents.clear();

    _frameEvents.clear();
    if (_source) _source->Poll(_frameEvents);
    // Polled events go first, then the injected ones, each group in its own order.
    _frameEvents.insert(_frameEvents.end(), std::make_move_iterator(_queued.begin()),
                        std::make_move_iterator(_queued.end()));
    // The moved-from events are still in the queue and would be applied again next frame without
    // this.
    _queued.clear();
    for (const InputEvent& e : _frameEvents) Apply(e);
}

void InputSystem::Apply(const InputEvent& e)
{
    using K = InputEvent::Kind;
    auto find = [&](int id) {
        return std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.fingerId == id; });
    };
    switch (e.kind) {
    case K::PointerDown: {
        auto it = find(e.fingerId);
        Touch t;
        t.fingerId = e.fingerId;
        t.position = e.position;
        // A finger has at most one entry. Pressing again in the frame of its release overwrites
        // the ended touch, but _pointerEvents still holds both steps.
        if (it == _touches.end()) _touches.push_back(t);
        else *it = t;
        if (e.fingerId == kMouseFingerId) _mousePosition = e.position;
        _pointerEvents.push_back(e);
        break;
    }
    case K::PointerMove: {
        auto it = find(e.fingerId);
        if (e.fingerId == kMouseFingerId) _mousePosition = e.position;
        // A move without a press, such as a hovering mouse, updates only the mouse position, and a
        // finger lifted this frame stays ended.
        if (it == _touches.end() || it->phase == TouchPhase::Ended) break;
        // Adds up the moves of one frame: from x 10 to 14 to 20 gives a delta of 10.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // Began survives a move in the same frame, so that readers don't miss the press.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        _pointerEvents.push_back(e);
        break;
    }
    case K::PointerUp: {
        auto it = find(e.fingerId);
        if (e.fingerId == kMouseFingerId) _mousePosition = e.position;
        if (it == _touches.end()) break;
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // The entry stays until the next BeginFrame so that the release can be seen. A tap within
        // one frame shows here only as Ended.
        it->phase = TouchPhase::Ended;
        _pointerEvents.push_back(e);
        break;
    }
    case K::MouseMove: _mousePosition = e.position; break;
    case K::KeyDown:
        // Count is the array size, so it and anything above would index past the end.
        if (e.key == KeyCode::None || e.key >= KeyCode::Count) break;
        // Comes before the repeat check, because text fields need repeats while the key state must
        // ignore them.
        _textEvents.push_back(e);
        if (e.repeat) break;
        // Only a change from up to down counts as a press, so a second KeyDown without a release
        // sets no new edge.
        if (!_keys[Index(e.key)]) _keysDown[Index(e.key)] = true;
        _keys[Index(e.key)] = true;
        break;
    case K::KeyUp:
        if (e.key == KeyCode::None || e.key >= KeyCode::Count) break;
        // A tap within one frame leaves both edges set and the key up, so polling GetKey alone
        // would miss it.
        if (_keys[Index(e.key)]) _keysUp[Index(e.key)] = true;
        _keys[Index(e.key)] = false;
        break;
    case K::Text:
        _inputString += e.text;
        _textEvents.push_back(e);
        break;
    case K::Composition:
        // Replaces the earlier composition instead of adding to it; an empty text ends it.
        _composition = e.text;
        _textEvents.push_back(e);
        break;
    case K::Quit:
        if (Engine* engine = Engine::CurrentOrNull()) engine->Quit();
        break;
    case K::Resize:
        // Sizes of zero or less are ignored, so the engine keeps its last usable screen size.
        if (Engine* engine = Engine::CurrentOrNull(); engine && e.width > 0 && e.height > 0)
            engine->SetScreenSize(e.width, e.height);
        break;
    case K::Pause:
    case K::Resume:
        if (Engine* engine = Engine::CurrentOrNull()) engine->SetApplicationPaused(e.kind == K::Pause);
        break;
    }
}

namespace Input {
InputSystem* System()
{
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Get<InputSystem>() : nullptr;
}
int TouchCount()
{
    InputSystem* s = System();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}
Touch GetTouch(int index)
{
    InputSystem* s = System();
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) return {};
    return s->Touches()[index];
}
Vector2 MousePosition()
{
    InputSystem* s = System();
    return s ? s->MousePosition() : Vector2{};
}
bool GetMouseButton(int button)
{
    InputSystem* s = System();
    if (!s || button != 0) return false;
    for (const Touch& t : s->Touches())
        if (t.fingerId == InputSystem::kMouseFingerId && t.phase != TouchPhase::Ended) return true;
    return false;
}
bool GetKey(KeyCode key)
{
    InputSystem* s = System();
    return s && !s->KeysTakenByText() && key > KeyCode::None && key < KeyCode::Count && s->GetKey(key);
}
bool GetKeyDown(KeyCode key)
{
    InputSystem* s = System();
    return s && !s->KeysTakenByText() && key > KeyCode::None && key < KeyCode::Count && s->GetKeyDown(key);
}
bool GetKeyUp(KeyCode key)
{
    InputSystem* s = System();
    return s && !s->KeysTakenByText() && key > KeyCode::None && key < KeyCode::Count && s->GetKeyUp(key);
}
std::string InputString()
{
    InputSystem* s = System();
    return s ? s->InputString() : std::string();
}
}  // namespace Input

}  // namespace engine
