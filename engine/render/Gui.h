#pragma once
// Immediate-mode overlay drawing: components draw from OnGUI, above everything the cameras
// drew. Calls are queued per frame; a renderer draws the queue, and tests read it.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/render/Texture.h"

namespace engine {

struct GuiDrawCall {
    Rect screenRect;  // pixels, origin top-left
    const Texture* texture;
    Color color;
};

// Holds the current frame's overlay calls; cleared just before the overlay pass.
class GuiQueue : public Subsystem {
public:
    void Render() override { _calls.clear(); }
    void Add(const GuiDrawCall& call) { _calls.push_back(call); }
    const std::vector<GuiDrawCall>& Calls() const { return _calls; }

private:
    std::vector<GuiDrawCall> _calls;
};

namespace Gui {
void DrawTexture(Rect screenRect, const Texture* texture, Color tint);
}

}  // namespace engine
