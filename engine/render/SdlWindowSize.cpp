#include "engine/render/SdlWindowSize.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace engine {

bool RealWindowSize(void* sdlWindow, int& width, int& height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
        return false;
    width = a.width;
    height = a.height;
    return true;
#else
    (void)sdlWindow;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace engine
