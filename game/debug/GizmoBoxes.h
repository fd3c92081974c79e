#pragma once
// Draws the frame's gizmo boxes as see-through unlit boxes, from a pool of box objects
// under its own object, after every LateUpdate has queued them.
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/GameBase.h"

namespace game {

class GizmoBoxes : public Component {
public:
    void OnGUI() override;
    void OnDisable() override;
    size_t Shown() const { return _shown; }

private:
    std::vector<Ref<MeshRenderer>> _pool;
    size_t _shown = 0;
};

}  // namespace game
