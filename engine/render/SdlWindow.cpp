#include "engine/render/SdlWindow.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <mutex>

#include "common/Log.h"
#include "engine/platform/SdlSubsystems.h"
#include "engine/render/SdlWindowSize.h"

namespace engine {

namespace {
// Windows and offscreen surfaces open in this process, and whether one of them is a window.
int g_videoUsers = 0;
// Kept apart from the count because several offscreen surfaces may coexist but only one window
// may.
bool g_windowOpen = false;

// SDL names no driver until video has started, so the null test must come before strcmp.
bool DriverIsOffscreen() { return SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0; }
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowOptions& options, std::string& error)
{
    const bool offscreen = options.offscreen;
    const int width = options.width, height = options.height;
    std::lock_guard<std::mutex> lock(SdlSubsystemMutex());
    if (g_videoUsers == 0) {
        // The driver is chosen when video starts and holds for the process until it stops.
        if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // Touches stay touches; the mouse is read on its own.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return nullptr;
        }
    } else if (offscreen != DriverIsOffscreen()) {
        error = std::string("this process already draws with SDL's ") + SDL_GetCurrentVideoDriver() +
                " driver: offscreen clients and a window cannot share a process";
        return nullptr;
    }
    // One window per process: SDL's event queue, which carries its input, is the process's.
    if (!offscreen && g_windowOpen) {
        error = "this process already has a window";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? 0 : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!offscreen && options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        if (g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        if (g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    ++g_videoUsers;
    if (!offscreen) {
        g_windowOpen = true;
        // Small enough for a corner of the desktop, large enough that every layout still reads.
        SDL_SetWindowMinimumSize(window, 480, 270);
        // An on-screen keyboard comes when a text field takes the focus, not when the window
        // opens. A desktop keeps typing on: keys that arrive while it is off never become text.
        if (SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->_window = window;
    w->_context = context;
    w->_offscreen = offscreen;
    w->_fullscreen = !offscreen && options.fullscreen;
    w->_width = width;
    w->_height = height;
    // Presenting waits for the display only in a window.
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->_renderer = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
    common::Log::Info("renderer: " + w->_renderer + (offscreen ? " (offscreen)" : ""));
    return w;
}

SdlWindow::~SdlWindow()
{
    std::lock_guard<std::mutex> lock(SdlSubsystemMutex());
    // The context is detached from this thread before it is deleted, and the window goes last
    // because the context was made for it.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    if (!_offscreen) g_windowOpen = false;
    // Once the count reaches zero video stops, and the next Create may pick the other driver.
    if (--g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::SetFullscreen(bool on)
{
    if (_offscreen) return false;
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(_window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    _fullscreen = on;
    return true;
}

// What was last asked for: SDL's flag follows the window manager's answer, and with none
// it reads "windowed" again at once, so that a second F11 would ask for full screen anew.
bool SdlWindow::IsFullscreen() const { return !_offscreen && _fullscreen; }

void SdlWindow::MakeCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context)); }

void SdlWindow::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window)); }

void SdlWindow::DrawableSize(int& w, int& h) const
{
    if (_offscreen) {
        w = _width;
        h = _height;
        return;
    }
    if (RealWindowSize(_window, w, h)) return;  // an X window's pixels are its points
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
}

void SdlWindow::WindowSize(int& w, int& h) const
{
    if (_offscreen) {
        w = _width;
        h = _height;
        return;
    }
    if (RealWindowSize(_window, w, h)) return;
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
}

}  // namespace engine
