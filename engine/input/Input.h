#pragma once
// Touches, the mouse and keys of the current engine. Positions are screen pixels with the
// origin at the bottom left and y growing upwards. The mouse's left button is reported as
// the touch kMouseFingerId while it is held, so that touch and mouse go through one path.
// Events come from a source (SDL, or nothing) and from scripted injection (tests, bots);
// both are applied at the start of the next frame, in the order they arrived.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, bottom-left origin
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Text is typed (or pasted) text; Composition is what an input method is composing and has
// not yet committed (empty when it ends).
struct InputEvent {
    enum class Kind {
        PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Composition, MouseMove, Quit, Resize, Pause, Resume
    };
    Kind kind = Kind::PointerDown;
    int fingerId = 0;
    Vector2 position;
    KeyCode key = KeyCode::None;
    bool repeat = false;  // a held key's automatic repeat: for text editing only
    std::string text;
    int width = 0, height = 0;
};

// Where platform events come from; polled once per frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // Typing (and an input method's window near area, screen pixels, bottom-left origin)
    // while a text field has the focus.
    virtual void SetTextInput(bool /*active*/, const Rect& /*area*/) {}
};

class InputSystem : public Subsystem {
public:
    static constexpr int kMouseFingerId = -1;

    explicit InputSystem(std::unique_ptr<InputSource> source = nullptr);
    ~InputSystem() override;

    // Scripted input: applied at the start of the next frame.
    void Inject(InputEvent e) { _queued.push_back(std::move(e)); }
    void InjectTouchDown(int fingerId, Vector2 pos);
    void InjectTouchMove(int fingerId, Vector2 pos);
    void InjectTouchUp(int fingerId, Vector2 pos);
    void InjectKeyDown(KeyCode key, bool repeat = false);
    void InjectKeyUp(KeyCode key);
    void InjectText(const std::string& utf8);
    void InjectComposition(const std::string& utf8);

    void BeginFrame() override;

    const std::vector<Touch>& Touches() const { return _touches; }
    Vector2 MousePosition() const { return _mousePosition; }
    bool GetKey(KeyCode k) const { return _keys[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return _keysDown[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return _keysUp[Index(k)]; }
    // Text typed during the last frame (UTF-8).
    const std::string& InputString() const { return _inputString; }
    // What the input method is composing (UTF-8), until it commits or cancels.
    const std::string& CompositionString() const { return _composition; }
    // The last frame's typed text, compositions and key presses (repeats included), in the
    // order they came: what a text field edits with.
    const std::vector<InputEvent>& TextEvents() const { return _textEvents; }
    // Asks the platform for typed text (an on-screen keyboard, an input method) or stops it.
    void SetTextInput(bool active, const Rect& area = {});
    bool TextInputActive() const { return _textInput; }
    // While a text field has the focus the keys are its own: the game's key reads
    // (Input::GetKey and its kin) see none for the frame. The interface sets it each frame.
    void SetKeysTakenByText(bool taken) { _keysTakenByText = taken; }
    bool KeysTakenByText() const { return _keysTakenByText; }

    // Pointer events of the last frame, in order, for the UI event system.
    const std::vector<InputEvent>& PointerEvents() const { return _pointerEvents; }

private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void Apply(const InputEvent& e);

    std::unique_ptr<InputSource> _source;
    std::vector<InputEvent> _queued;
    std::vector<InputEvent> _frameEvents;
    std::vector<InputEvent> _pointerEvents;
    std::vector<InputEvent> _textEvents;
    std::string _composition;
    bool _textInput = false;
    bool _keysTakenByText = false;
    std::vector<Touch> _touches;
    Vector2 _mousePosition;
    bool _keys[static_cast<size_t>(KeyCode::Count)] = {};
    bool _keysDown[static_cast<size_t>(KeyCode::Count)] = {};
    bool _keysUp[static_cast<size_t>(KeyCode::Count)] = {};
    std::string _inputString;
};

// The current engine's input; everything reads as idle when it has no input subsystem.
// Keys also read as idle while a text field takes them.
namespace Input {
int TouchCount();
Touch GetTouch(int index);
Vector2 MousePosition();
bool GetMouseButton(int button);
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
std::string InputString();
InputSystem* System();
}  // namespace Input

}  // namespace engine
