#pragma once
// An SDL window with an OpenGL ES 3.0 context, or the same without a window through SDL's
// offscreen driver (EGL; runs on Mesa's llvmpipe with no display server).
#include <memory>
#include <string>

namespace engine {

class SdlWindow {
public:
    // Null (and error set) when no context can be made.
    static std::unique_ptr<SdlWindow> Create(bool offscreen, int width, int height, const std::string& title,
                                             std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void MakeCurrent();
    void Swap();
    void DrawableSize(int& w, int& h) const;
    void WindowSize(int& w, int& h) const;
    bool Offscreen() const { return _offscreen; }
    const std::string& RendererName() const { return _renderer; }

private:
    SdlWindow() = default;
    void* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    int _width = 0, _height = 0;
    std::string _renderer;
};

}  // namespace engine
