#include "engine/input/SdlInputSource.h"

#include <SDL2/SDL.h>

#include "engine/render/SdlWindowSize.h"

namespace engine {

namespace {

// Letters, digits and F1 to F12 are mapped by offset, which relies on KeyCode values running
// consecutively just as SDL's do: SDLK_c - SDLK_a is 2, so the result is KeyCode::A + 2. A key
// without a match gives None, which Poll drops.
KeyCode MapKey(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    default: return KeyCode::None;
    }
}

bool IsPaste(const SDL_Keysym& k)
{
    // KMOD_CTRL and KMOD_SHIFT each cover the left and the right key, so a nonzero mask means
    // either one is held.
    return (k.sym == SDLK_v && (k.mod & KMOD_CTRL)) || (k.sym == SDLK_INSERT && (k.mod & KMOD_SHIFT));
}

class SdlInputSource : public InputSource {
public:
    SdlInputSource()
    {
        // Long compositions arrive whole instead of cut at 32 bytes.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    }

    void SetTextInput(bool active, const Rect& area) override
    {
        if (!active) {
            // Only an on-screen keyboard has to go away. On a desktop typing stays on (SDL's own
            // start state): keys translated while it is off never become text, so the first
            // letter typed right after the click that focuses a field would be lost.
            if (SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
            return;
        }
        // The input method's candidate window goes beside the field: window points, top-left origin.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
            int ww = 0, wh = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            SDL_GL_GetDrawableSize(w, &dw, &dh);
            float sx = dw > 0 ? static_cast<float>(ww) / dw : 1, sy = dh > 0 ? static_cast<float>(wh) / dh : 1;
            SDL_Rect r{static_cast<int>(area.x * sx), static_cast<int>((dh - area.y - area.height) * sy),
                       static_cast<int>(area.width * sx), static_cast<int>(area.height * sy)};
            SDL_SetTextInputRect(&r);
        }
        SDL_StartTextInput();
    }

    void Poll(std::vector<InputEvent>& out) override
    {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            InputEvent e;
            switch (ev.type) {
            case SDL_QUIT:
                e.kind = InputEvent::Kind::Quit;
                out.push_back(e);
                break;
            // The phone sending the app to the background, or bringing it back.
            case SDL_APP_DIDENTERBACKGROUND:
                e.kind = InputEvent::Kind::Pause;
                out.push_back(e);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                e.kind = InputEvent::Kind::Resume;
                out.push_back(e);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID);
                    if (!w) break;
                    e.kind = InputEvent::Kind::Resize;
                    if (!RealWindowSize(w, e.width, e.height)) SDL_GL_GetDrawableSize(w, &e.width, &e.height);
                    out.push_back(e);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
                e.fingerId = InputSystem::kMouseFingerId;
                e.position = FromWindow(ev.button.windowID, ev.button.x, ev.button.y);
                out.push_back(e);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                e.kind = (ev.motion.state & SDL_BUTTON_LMASK) ? InputEvent::Kind::PointerMove : InputEvent::Kind::MouseMove;
                e.fingerId = InputSystem::kMouseFingerId;
                e.position = FromWindow(ev.motion.windowID, ev.motion.x, ev.motion.y);
                out.push_back(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                e.kind = ev.type == SDL_FINGERDOWN   ? InputEvent::Kind::PointerDown
                         : ev.type == SDL_FINGERUP   ? InputEvent::Kind::PointerUp
                                                     : InputEvent::Kind::PointerMove;
                // Finger ids are 64-bit and arbitrary; keep them non-negative and apart from the mouse.
                e.fingerId = static_cast<int>(static_cast<uint64_t>(ev.tfinger.fingerId) & 0x3fffffff);
                int w = 0, h = 0;
                SDL_Window* win = SDL_GetWindowFromID(ev.tfinger.windowID);
                if (!win) win = SDL_GL_GetCurrentWindow();
                if (win) SDL_GL_GetDrawableSize(win, &w, &h);
                e.position = {ev.tfinger.x * w, (1.0f - ev.tfinger.y) * h};
                out.push_back(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.type == SDL_KEYDOWN && IsPaste(ev.key.keysym)) {
                    // Pasted text goes the way typed text goes: through the field's checks.
                    if (char* clip = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr) {
                        e.kind = InputEvent::Kind::Text;
                        e.text = clip;
                        SDL_free(clip);
                        if (!e.text.empty()) out.push_back(e);
                    }
                    break;
                }
                e.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                e.key = MapKey(ev.key.keysym.sym);
                e.repeat = ev.key.repeat != 0;
                if (e.key != KeyCode::None && !(e.repeat && ev.type == SDL_KEYUP)) out.push_back(e);
                break;
            case SDL_TEXTINPUT:
                e.kind = InputEvent::Kind::Text;
                e.text = ev.text.text;
                out.push_back(e);
                break;
            case SDL_TEXTEDITING:
                e.kind = InputEvent::Kind::Composition;
                e.text = ev.edit.text;
                out.push_back(e);
                break;
            case SDL_TEXTEDITING_EXT:
                e.kind = InputEvent::Kind::Composition;
                if (ev.editExt.text) {
                    e.text = ev.editExt.text;
                    SDL_free(ev.editExt.text);
                }
                out.push_back(e);
                break;
            default: break;
            }
        }
    }

private:
    // Window points (top-left origin) to drawable pixels (bottom-left origin).
    static Vector2 FromWindow(Uint32 windowId, int x, int y)
    {
        SDL_Window* w = SDL_GetWindowFromID(windowId);
        if (!w) return {static_cast<float>(x), static_cast<float>(y)};
        int ww = 0, wh = 0, dw = 0, dh = 0;
        if (RealWindowSize(w, dw, dh)) return {static_cast<float>(x), static_cast<float>(dh - y)};
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
        return {x * sx, dh - y * sy};
    }
};

}  // namespace

std::unique_ptr<InputSource> CreateSdlInputSource() { return std::make_unique<SdlInputSource>(); }

}  // namespace engine
