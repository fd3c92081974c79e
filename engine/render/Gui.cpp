/*
 * Queues one tinted rectangle for the overlay, adding the queue to the engine on first use; a null
 * texture becomes white.
 */
#include "engine/render/Gui.h"

#include "engine/core/Engine.h"

namespace engine::Gui {

void DrawTexture(Rect screenRect, const Texture* texture, Color tint)
{
    Engine& e = Engine::Current();
    GuiQueue* queue = e.Get<GuiQueue>();
    if (!queue) queue = e.Add<GuiQueue>();
    queue->Add({screenRect, texture ? texture : Texture::White(), tint});
}

}  // namespace engine::Gui
