#include "engine/input/SdlInputSource.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {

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
    default: return KeyCode::None;
    }
}

class SdlInputSource : public InputSource {
public:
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
                    SDL_GL_GetDrawableSize(w, &e.width, &e.height);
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
                if (ev.key.repeat) break;
                e.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                e.key = MapKey(ev.key.keysym.sym);
                if (e.key != KeyCode::None) out.push_back(e);
                break;
            case SDL_TEXTINPUT:
                e.kind = InputEvent::Kind::Text;
                e.text = ev.text.text;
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
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
        return {x * sx, dh - y * sy};
    }
};

}  // namespace

std::unique_ptr<InputSource> CreateSdlInputSource() { return std::make_unique<SdlInputSource>(); }

}  // namespace engine
