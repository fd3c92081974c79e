#pragma once
// An SDL window with an OpenGL ES 3.0 context, or the same without a window through SDL's
// offscreen driver (EGL; runs on Mesa's llvmpipe with no display server).
#include <memory>
#include <string>

namespace engine {

struct SdlWindowOptions {
    bool offscreen = false;
    int width = 1280, height = 720;
    bool fullscreen = false;  // a window only: the whole desktop
    std::string title;
};

class SdlWindow {
public:
    // Null (and error set) when no context can be made.
    static std::unique_ptr<SdlWindow> Create(const SdlWindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void MakeCurrent();
    void Swap();
    void DrawableSize(int& w, int& h) const;
    void WindowSize(int& w, int& h) const;
    // A window fills the desktop or goes back to its own size; offscreen surfaces stay as they are.
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    bool Offscreen() const { return _offscreen; }
    const std::string& RendererName() const { return _renderer; }

private:
    SdlWindow() = default;
    void* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    bool _fullscreen = false;  // as last asked for
    int _width = 0, _height = 0;
    std::string _renderer;
};

}  // namespace engine
