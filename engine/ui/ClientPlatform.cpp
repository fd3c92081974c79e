/*
 * Picks and opens the render backend first, so that a failure leaves the engine untouched, then
 * registers input, interface, immediate GUI queue and renderer on it.
 */
#include "engine/ui/ClientPlatform.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Gui.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool InstallClientPlatform(Engine& engine, const PlatformOptions& options, std::string& error)
{
    std::unique_ptr<RenderBackend> backend;
    if (options.mode == DisplayMode::Headless) {
        backend = std::make_unique<NullRenderBackend>(options.width, options.height);
    } else {
        backend = CreateGlRenderBackend(options.mode == DisplayMode::Offscreen, options.width, options.height,
                                        options.title, error);
        if (!backend) return false;
    }
    // Font keys its cache by this flag, so it is set before the interface is added and can ask for
    // glyphs.
    UiAtlas::SetRasterize(backend->Draws());
    engine.SetScreenSize(options.width, options.height);
    // Offscreen gets a null input source just as headless does.
    engine.Add<InputSystem>(options.mode == DisplayMode::Window ? CreateSdlInputSource() : nullptr);
    engine.Add<UiSystem>();
    // A queue the engine already has is kept.
    if (!engine.Get<GuiQueue>()) engine.Add<GuiQueue>();
    engine.Add<RenderSystem>(std::move(backend));
    return true;
}

}  // namespace engine
