#pragma once
// The subsystems a client engine needs to be seen and touched: input, the interface and
// the renderer. Headless: scripted input only and a renderer that draws nothing (glyphs
// are measured, not rasterised). Offscreen: GL through SDL's offscreen driver. Window: a
// real window with SDL's touch, mouse and key events.
#include <string>

namespace engine {

class Engine;

enum class DisplayMode { Headless, Offscreen, Window };

struct PlatformOptions {
    DisplayMode mode = DisplayMode::Headless;
    int width = 1280;
    int height = 720;
    std::string title = "Pomtaro Online";
};

// False (error set, nothing added) when a display cannot be opened.
bool InstallClientPlatform(Engine& engine, const PlatformOptions& options, std::string& error);

}  // namespace engine
