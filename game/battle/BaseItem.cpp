#include "game/battle/BaseItem.h"

#include <cmath>

namespace game {

void BaseItem::SetItemType(eItemType itemType)
{
    _type = itemType;
    _currentMesh = nullptr;
    for (auto& m : _meshs)
        if (GameObject* go = m.Get()) go->SetActive(false);
    const int index = static_cast<int>(itemType);
    if (index < 0 || index >= static_cast<int>(_meshs.size())) return;
    if (GameObject* go = _meshs[static_cast<size_t>(index)].Get()) {
        go->GetTransform()->SetLocalPosition(Vector3::Zero());
        go->SetActive(true);
        _currentMesh = go;
    }
}

void BaseItem::Respawn(eItemType itemType, Vector3 pos, float angle)
{
    GetGameObject()->SetActive(true);
    PlaceAt(pos);
    _oldPosition = pos;
    _appearJumpAngle = angle;
    _appearPosition = pos;
    if (GameObject* parent = _meshParent.Get()) parent->GetTransform()->SetLocalRotation(Quaternion::Identity());
    _disableTimer = 0;
    SetItemType(itemType);
    if (angle < 0) {
        _appearTargetLocalPosition = Vector3::Zero();
    } else {
        const float a = angle * Mathf::Deg2Rad;
        _appearTargetLocalPosition = {t_appearLength * std::sin(a), 0, t_appearLength * std::cos(a)};
    }
    _state.ChangeState(eState::Appear);
}

void BaseItem::Update()
{
    IngameObject::Update();
    if (_state.CurrentState() == eState::Appear) UpdateAppear();
    _disableTimer += Time::DeltaTime();
    if (_disableTimer > t_disableTime) SetDisableItem(false);
}

void BaseItem::UpdateAppear()
{
    if (!_currentMesh) {
        _state.ChangeState(eState::Main);
        return;
    }
    _state.UpdateStateTimer(-1);
    const float t = _state.StateTimer() / t_appearTime;
    const Vector3 offset = _appearTargetLocalPosition;
    if (t >= 1) {
        PlaceAt(_appearPosition + offset);
        _state.ChangeState(eState::Main);
    } else {
        PlaceAt(_appearPosition + Vector3{t * offset.x, std::sin(t * Mathf::PI), t * offset.z});
    }
}

void BaseItem::PlaceAt(Vector3 pos)
{
    _position = pos;
    GetTransform()->SetPosition(pos);
}

void BaseItem::SetDisableItem(bool /*isEffect*/) { GetGameObject()->SetActive(false); }

}  // namespace game
