/*
 * Gathers boxes in a list of the calling thread until TakeBoxes hands them over and leaves it
 * empty. The other draw calls all end in DrawBox(const Box&), which drops a box when the debug
 * tools are off or the list is full.
 */
#include "game/debug/GizmoUtility.h"

#include <utility>

#include "game/debug/DebugTools.h"

namespace game {

namespace {
// One client per thread; the boxes of the frame being built.
thread_local std::vector<GizmoUtility::Box> t_boxes;
constexpr size_t kMaxBoxes = 512;
}  // namespace

void GizmoUtility::DrawBox(const Box& box)
{
    if (DebugTools::IsEnabled() && t_boxes.size() < kMaxBoxes) t_boxes.push_back(box);
}

void GizmoUtility::DrawBoxCollider(Vector3 pos, const BoxCollider* collider, Color color)
{
    if (!collider) return;
    DrawBox({pos + collider->center, collider->size, Quaternion::Identity(), color});
}

void GizmoUtility::DrawBox(eBoxDrawPosType posType, Vector3 pos, Vector3 size, Color color)
{
    // A box 2 high standing at y = 3 gets its centre at 3 + 1 = 4.
    if (posType == eBoxDrawPosType::CenterBottom) pos.y += size.y * 0.5f;
    DrawBox({pos, size, Quaternion::Identity(), color});
}

std::vector<GizmoUtility::Box> GizmoUtility::TakeBoxes() { return std::exchange(t_boxes, {}); }

void GizmoUtility::LateUpdate()
{
    if (!_enableDraw) return;
    if (BoxCollider* c = _drawTargetBoxCollider.Get()) DrawBoxCollider(c->GetTransform()->Position(), c, _gizmoColor);
}

}  // namespace game
