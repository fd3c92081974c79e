#include "engine/platform/ClientEngine.h"

#include <stdexcept>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"
#include "engine/net/TransportBackend.h"
#include "engine/platform/AdsBackend.h"
#include "engine/platform/ClientHeap.h"
#include "engine/platform/ShareBackend.h"
#include "engine/platform/WindowKeys.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Gui.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "engine/web/WebBackend.h"

namespace engine {

namespace {

// An explicit choice wins; byDefault counts only for Backend::Default. Audio left at Default is
// thus real in a window and null offscreen.
bool IsReal(Backend b, bool byDefault) { return b == Backend::Default ? byDefault : b == Backend::Real; }

std::unique_ptr<RenderBackend> CreateRenderBackend(const PlatformOptions& p, int width, int height)
{
    // Headless returns before any GL or SDL call, so it needs no display and cannot fail to open
    // one.
    if (p.display == DisplayMode::Headless) return std::make_unique<NullRenderBackend>(width, height);
    std::string error;
    auto backend = CreateGlRenderBackend(
        {.offscreen = p.display == DisplayMode::Offscreen, .width = width, .height = height, .fullscreen = p.fullscreen,
         .title = p.title},
        error);
    if (!backend) throw std::runtime_error(error);
    return backend;
}

}  // namespace

ClientEngine::ClientEngine(EngineOptions engine, PlatformOptions platform)
    : Engine(std::move(engine)), _platform(std::move(platform))
{
    const PlatformOptions& p = _platform;
    const bool window = p.display == DisplayMode::Window;
    const bool sdlInput = IsReal(p.input, window);
    if (sdlInput && !window) throw std::runtime_error("SDL input needs a window");

    if (p.display != DisplayMode::Headless) ConfigureClientHeap();
    // Subsystems run in the order they are added: input first, the renderer last.
    auto renderer = CreateRenderBackend(p, ScreenWidth(), ScreenHeight());
    UiAtlas::SetRasterize(renderer->Draws());
    Add<InputSystem>(sdlInput ? CreateSdlInputSource() : nullptr);
    if (window) Add<WindowKeys>(*this);
    if (IsReal(p.web, true)) Add<CurlWebBackend>();
    else Add<NullWebBackend>();
    if (IsReal(p.network, true)) Add<net::EnetTransportBackend>();
    else Add<net::NullTransportBackend>();
    if (IsReal(p.audio, window)) Add<SdlAudioBackend>();
    else Add<NullAudioBackend>();
    if (IsReal(p.share, p.display != DisplayMode::Headless)) Add<DesktopShareBackend>(DataDir(), window);
    else Add<NullShareBackend>();
    if (IsReal(p.ads, p.display != DisplayMode::Headless)) Add<DesktopAdsBackend>(*this);
    else Add<NullAdsBackend>();
    Add<UiSystem>();
    Add<GuiQueue>();
    Add<RenderSystem>(std::move(renderer));
}

}  // namespace engine
