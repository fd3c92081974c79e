#include "game/debug/GizmoBoxes.h"

#include "game/debug/GizmoUtility.h"

namespace game {

void GizmoBoxes::OnGUI()
{
    // The boxes were queued during this frame's updates; they show in the next frame's
    // picture, a frame late, which a debug view can afford.
    std::vector<GizmoUtility::Box> boxes = GizmoUtility::TakeBoxes();
    while (_pool.size() < boxes.size()) {
        MeshRenderer* r = MeshRenderer::CreatePrimitive(PrimitiveType::Box, Color::White(), GetTransform());
        r->castShadows = false;
        r->receiveShadows = false;
        r->material = std::make_shared<Material>();
        r->material->lit = false;
        r->material->transparent = true;
        _pool.emplace_back(r);
    }
    for (size_t i = 0; i < _pool.size(); ++i) {
        MeshRenderer* r = _pool[i].Get();
        if (!r) continue;
        GameObject* go = r->GetGameObject();
        if (i >= boxes.size()) {
            go->SetActive(false);
            continue;
        }
        go->SetActive(true);
        Transform* t = go->GetTransform();
        t->SetPosition(boxes[i].center);
        t->SetRotation(boxes[i].rotation);
        t->SetLocalScale(boxes[i].size);
        r->material->color = boxes[i].color;
    }
    _shown = boxes.size();
}

void GizmoBoxes::OnDisable()
{
    GizmoUtility::TakeBoxes();
    _shown = 0;
}

}  // namespace game
