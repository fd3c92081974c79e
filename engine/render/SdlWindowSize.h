#pragma once
// The size a window really has on the display server. SDL keeps its own idea of it, which
// a full-screen request without a window manager to carry it out leaves wrong (it reports
// the screen's size while the window keeps its own): drawing, layout and pointer positions
// all go by the real one.
namespace engine {

// The window's size in pixels as the X server holds it; false where that cannot be asked
// (not X11), and the caller keeps SDL's figures.
bool RealWindowSize(void* sdlWindow, int& width, int& height);

}  // namespace engine
