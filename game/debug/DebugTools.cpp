#include "game/debug/DebugTools.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "game/battle/IngameObject.h"
#include "game/debug/DebugManager.h"
#include "game/debug/GizmoUtility.h"

namespace game {

namespace {
constexpr Color kSolid{1, 0.2f, 0.2f, 0.3f};
constexpr Color kTrigger{1, 0.9f, 0.2f, 0.15f};

std::string Position(Vector3 p)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f, %.1f, %.1f", p.x, p.y, p.z);
    return buf;
}
}  // namespace

bool DebugTools::IsEnabled()
{
    // Without a live instance the tools count as off.
    DebugTools* t = Instance();
    return t && t->_enabled;
}

void DebugTools::SetEnabled(bool on)
{
    _enabled = on;
    Apply();
}

void DebugTools::Start()
{
    _enabled = Engine::Current().Settings().Get(common::setting::debug_tools);
    Apply();
}

void DebugTools::Apply()
{
    if (GameObject* o = _overlay.Get()) o->SetActive(_enabled);
    if (GameObject* g = _gizmos.Get()) g->SetActive(_enabled);
    if (!_enabled) {
        // The labels hang under _labelRoot and are destroyed here one by one; UpdateLabels makes
        // new ones after the next switch-on.
        for (auto& [id, label] : _labels)
            if (label) Object::Destroy(label->GetGameObject());
        _labels.clear();
    }
}

void DebugTools::Update()
{
    // Read even while the tools are off, as this key is also the way to turn them on.
    if (Input::GetKeyDown(KeyCode::F3)) SetEnabled(!_enabled);
}

void DebugTools::LateUpdate()
{
    if (!_enabled) return;
    UpdateLabels();
    DrawColliders();
    Engine& e = Engine::Current();
    DebugManager::AddDebugString("scene: " + e.SceneName());
    DebugManager::AddDebugString("objects: " + std::to_string(e.ObjectCount()) + "  labels: " +
                                 std::to_string(_labels.size()));
    // to_string writes six decimals, so 0.100000 cut to four characters reads "0.10".
    DebugManager::AddDebugString("time scale: " + std::to_string(e.GetTime().timeScale).substr(0, 4) +
                                 " (left Ctrl: slow)");
}

void DebugTools::UpdateLabels()
{
    GameObject* rootObject = _labelRoot.Get();
    if (!rootObject) return;
    Transform* root = rootObject->GetTransform();
    // Labels still in use move from _labels to next, which leaves in _labels just those whose
    // objects were not found. These are destroyed, and next becomes the new map.
    std::map<uint64_t, Ref<DebugObjectInfo>> next;
    for (IngameObject* o : Engine::Current().FindObjectsOfType<IngameObject>()) {
        GameObject* go = o->GetGameObject();
        Ref<DebugObjectInfo> label;
        // A label that was destroyed in the meantime tests false here and is replaced below.
        if (auto it = _labels.find(go->InstanceId()); it != _labels.end() && it->second) label = it->second;
        if (!label) {
            GameObject* made = ObjectTemplates::Instantiate(_labelPrefab, root);
            label = made ? made->GetComponent<DebugObjectInfo>() : nullptr;
            if (!label) return;
        }
        label->AddText(go, "name", go->Name(), "#ffffff");
        label->AddText(go, "pos", Position(go->GetTransform()->Position()), "#88ddff");
        next[go->InstanceId()] = label;
        _labels.erase(go->InstanceId());
    }
    // Labels of objects that are gone.
    for (auto& [id, label] : _labels)
        if (label) Object::Destroy(label->GetGameObject());
    _labels = std::move(next);
}

void DebugTools::DrawColliders()
{
    for (Collider* c : Engine::Current().FindObjectsOfType<Collider>()) {
        if (c->isStatic || !c->IsActiveAndEnabled()) continue;
        const ColliderShape shape = c->Shape();
        Vector3 size = shape.size;
        // A sphere is drawn as its enclosing cube: radius 0.5 gives sides of 1.
        if (shape.kind == ColliderShape::Kind::Sphere) size = Vector3::One() * (shape.radius * 2);
        if (shape.kind == ColliderShape::Kind::Capsule) {
            size = Vector3::One() * (shape.radius * 2);
            // A capsule is at least as long as its two round ends: radius 0.5 with height 0.4
            // still gives 1.
            const float length = std::max(shape.height, shape.radius * 2);
            if (shape.direction == 0) size.x = length;
            else if (shape.direction == 2) size.z = length;
            else size.y = length;
        }
        Transform* t = c->GetTransform();
        // TransformPoint already applies the scale to the centre, but the size is in local units
        // and has to be scaled by hand.
        Vector3 s = t->LossyScale();
        GizmoUtility::DrawBox({t->TransformPoint(shape.center), {size.x * s.x, size.y * s.y, size.z * s.z},
                               t->Rotation(), c->isTrigger ? kTrigger : kSolid});
    }
}

}  // namespace game
