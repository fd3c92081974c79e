#pragma once
// Solid boxes drawn over the scene for one frame: a box collider's volume, or any box. They
// are seen while the debug tools are on (GizmoBoxes draws them) and cost nothing otherwise.
#include <vector>

#include "engine/physics/Collider.h"
#include "game/GameBase.h"

namespace game {

class GizmoUtility : public Component {
public:
    enum class eBoxDrawPosType { Center = 0, CenterBottom = 1 };

    struct Box {
        Vector3 center;
        Vector3 size;
        Quaternion rotation;
        Color color;
    };

    bool _enableDraw = true;
    Color _gizmoColor{1, 0, 0, 0.5f};
    Ref<BoxCollider> _drawTargetBoxCollider;

    // A box centred at pos plus the collider's centre, of the collider's size.
    static void DrawBoxCollider(Vector3 pos, const BoxCollider* collider, Color color);
    // CenterBottom: pos is the middle of the box's bottom face.
    static void DrawBox(eBoxDrawPosType posType, Vector3 pos, Vector3 size, Color color);

    // Any box, turned.
    static void DrawBox(const Box& box);
    // This frame's boxes of the current engine; the drawer takes them.
    static std::vector<Box> TakeBoxes();

    void LateUpdate() override;
};

}  // namespace game
