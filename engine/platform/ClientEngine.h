#pragma once
// One client: an engine with every backend it runs on, chosen in one place from one options
// value. The game client, test fixtures and headless bots all make their engines here.
//
// The display is a window, an offscreen surface (GL through SDL's offscreen driver, no
// display server needed) or none (headless: a renderer that draws nothing, glyphs measured
// but not rasterised). Each other subsystem is real or null: input (the window's touches,
// mouse and keys, or scripted input only), sound (SDL_mixer, or silent voices that record
// what played), web (libcurl, or requests that fail and are recorded), the network (ENet,
// or connections that are refused) and the share sheet (files in the data directory, or
// recorded posts).
//
// Many clients may run side by side, one engine per thread or one per process: what one
// client picks changes nothing for another. A process has at most one window, offscreen
// clients and a window do not mix in one process, and one client at a time owns the sound
// device (the others play silently).
#include <string>

#include "engine/core/Engine.h"

namespace engine {

enum class DisplayMode { Headless, Offscreen, Window };

// Default: what the display calls for. A window reads SDL input and plays sound; offscreen
// and headless clients take scripted input and play silently. Web and network are real.
// Shares are written to files and ads shown except headless, where they are only recorded.
enum class Backend { Default, Real, Null };

struct PlatformOptions {
    DisplayMode display = DisplayMode::Headless;
    bool fullscreen = false;
    std::string title = "Pomtaro Online";
    Backend input = Backend::Default;
    Backend audio = Backend::Default;
    Backend web = Backend::Default;
    Backend network = Backend::Default;
    // Real: posts are written into the data directory (and the folder opened in a window).
    Backend share = Backend::Default;
    // Real: house ads from the web API; Null: recorded calls.
    Backend ads = Backend::Default;
};

class ClientEngine : public Engine {
public:
    // The screen (window, surface) takes the engine options' screen size. Throws
    // std::runtime_error when the display cannot be opened or the choice cannot work
    // (SDL input without a window); a headless client always starts.
    explicit ClientEngine(EngineOptions engine = {}, PlatformOptions platform = {});

    const PlatformOptions& Platform() const { return _platform; }

private:
    PlatformOptions _platform;
};

}  // namespace engine
