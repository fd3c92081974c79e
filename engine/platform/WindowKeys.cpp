/*
 * Toggles full screen on the frame F11 goes down; it looks up input and renderer each frame and
 * does nothing while either is absent.
 */
#include "engine/platform/WindowKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void WindowKeys::BeginFrame()
{
    InputSystem* input = _engine.Get<InputSystem>();
    RenderSystem* renderer = _engine.Get<RenderSystem>();
    if (!input || !renderer || !input->GetKeyDown(KeyCode::F11)) return;
    RenderBackend& b = renderer->Backend();
    b.SetFullscreen(!b.IsFullscreen());
}

}  // namespace engine
