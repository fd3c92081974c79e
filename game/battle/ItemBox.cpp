/*
 * Runs a breakable box that appears, takes damage, drops items and comes back after a wait. Damage
 * and the respawn timer don't change the state themselves: they send requests through
 * ItemBoxManager, and the box changes when Break or Respawn is called. The master client alone
 * rolls the items and asks for the respawn. The appearing animation is step 0 of Main, so the box
 * can already be hit while it grows.
 */
#include "game/battle/ItemBox.h"

#include <algorithm>
#include <cmath>

#include "game/battle/IngameCamera.h"
#include "game/hud/EffectManager.h"

namespace game {

int ItemBox::GetMaxHPFromType(eItemBoxType type)
{
    switch (type) {
    case eItemBoxType::Normal: return 1;
    case eItemBoxType::Iron: return 1000;
    case eItemBoxType::Gold: return 2000;
    default: return 1;
    }
}

Vector3 ItemBox::GetEffectPos() const
{
    const Transform* t = GetTransform();
    // The position is treated as the box's low corner: at (10, 0, 10) with scale 2 the effect
    // plays at (11, 1, 11).
    return t->Position() + t->LossyScale() * 0.5f;
}

Vector3 ItemBox::GetGroundCenter() const
{
    const Transform* t = GetTransform();
    Vector3 s = t->LossyScale();
    return t->Position() + Vector3{s.x * 0.5f, 0, s.z * 0.5f};
}

void ItemBox::HideBoxMeshes()
{
    for (auto& m : _meshes)
        if (GameObject* go = m.Get()) go->SetActive(false);
}

void ItemBox::SetBoxType(eItemBoxType type)
{
    const int index = static_cast<int>(type);
    // The type doubles as the index into _meshes, so the meshes must stand in enum order. A type
    // without a mesh slot leaves the type and the shown mesh unchanged.
    if (index < 0 || index >= static_cast<int>(_meshes.size())) return;
    _boxType = type;
    for (size_t i = 0; i < _meshes.size(); ++i)
        if (GameObject* go = _meshes[i].Get()) go->SetActive(static_cast<int>(i) == index);
}

void ItemBox::SetRespawnWait()
{
    HideBoxMeshes();
    SetEnableCollisionAll(false);
    _state.ChangeState(eState::RespornWait);
}

void ItemBox::SetWaitTime(float waited)
{
    // Has no effect on a box in play, so SetRespawnWait has to come first.
    if (!IsRespornWait()) return;
    _state.ChangeState(eState::RespornWait);
    _state.UpdateStateTimer(waited);
}

void ItemBox::Respawn(eItemBoxType boxType)
{
    SetBoxType(boxType);
    _baseParam.MaxHP->SetValue(GetMaxHPFromType(boxType));
    _baseParam.HP->SetValue(_baseParam.MaxHP->Value());
    SetEnableCollisionAll(true);
    // Hides the box until the first UpdateAppear, which would otherwise come after a glimpse of it
    // at full size.
    if (GameObject* parent = _meshParent.Get()) parent->GetTransform()->SetLocalScale(Vector3::Zero());
    _state.ChangeState(eState::Main);
}

ItemBox::eItemType ItemBox::GetRandomItemTypeFromBoxType(eItemBoxType boxType)
{
    const float v = Random::Value01();
    switch (boxType) {
    case eItemBoxType::Normal:
        // One draw is cut into bands, so the order of the tests matters: up to 0.01 is rare, up to
        // 0.25 is nothing, and the remaining 75% is common. A draw of 0.1 gives no item.
        if (v <= 0.01f) return ItemManager::GetRandomRareItem();
        if (v <= 0.25f) return eItemType::None;
        return ItemManager::GetRandomCommonItem();
    case eItemBoxType::Iron: return v <= 0.03f ? ItemManager::GetRandomRareItem() : ItemManager::GetRandomCommonItem();
    case eItemBoxType::Gold: return v <= 0.5f ? ItemManager::GetRandomRareItem() : ItemManager::GetRandomCommonItem();
    default: return eItemType::LifeUp;
    }
}

void ItemBox::RollAppearItems()
{
    // Clears slots left from an earlier, larger box, which DropItems would spawn again.
    _appearItems.fill(eItemType::None);
    switch (_boxType) {
    case eItemBoxType::Normal: _appearItems[0] = GetRandomItemTypeFromBoxType(eItemBoxType::Normal); break;
    case eItemBoxType::Iron:
        _appearItems[0] = GetRandomItemTypeFromBoxType(eItemBoxType::Iron);
        _appearItems[1] = GetRandomItemTypeFromBoxType(eItemBoxType::Iron);
        break;
    case eItemBoxType::Gold:
        _appearItems[0] = GetRandomItemTypeFromBoxType(eItemBoxType::Gold);
        // A gold box has gold odds for its first item only; the other two are rolled with iron
        // odds.
        _appearItems[1] = GetRandomItemTypeFromBoxType(eItemBoxType::Iron);
        _appearItems[2] = GetRandomItemTypeFromBoxType(eItemBoxType::Iron);
        break;
    default: break;
    }
}

void ItemBox::Break()
{
    // Several hits can each lead to a break request before the box changes; the first call leaves
    // Main and the later ones end here, so the items drop once.
    if (_state.CurrentState() != eState::Main) return;
    if (ItemBoxManager::IsMasterClient()) DropItems();
    EffectManager::SetEffect(EffectManager::eEffectType::BoxBreak, GetEffectPos());
    SetRespawnWait();
}

void ItemBox::DropItems()
{
    RollAppearItems();
    const int draws = _boxType == eItemBoxType::Gold ? 3 : _boxType == eItemBoxType::Iron ? 2 : 1;
    const Vector3 c = GetGroundCenter();
    float theta = 0;
    for (eItemType type : _appearItems) {
        if (type == eItemType::None) continue;
        // A lone item lies at the centre and several are spread along an arc. For gold the angles
        // are 0, 60 and 120 degrees, giving x and z offsets of about (-0.5, 0.5), (0.37, 0) and
        // (0.37, -1).
        Vector3 pos = draws == 1 ? c : c + Vector3{std::sin(theta) - 0.5f, 0, std::cos(theta) - 0.5f};
        ItemManager::SpawnItemRequest(type, pos, -1);
        theta += Mathf::PI / draws;
    }
}

void ItemBox::Start()
{
    IngameObject::Start();
    // Gives a box that has never been through Respawn its hit points, according to the type set in
    // the scene or before Start.
    _baseParam.MaxHP->SetValue(GetMaxHPFromType(_boxType));
    _baseParam.HP->SetValue(_baseParam.MaxHP->Value());
}

void ItemBox::Update()
{
    IngameObject::Update();
    switch (_state.CurrentState()) {
    case eState::Main:
        if (_state.CurrentStep() == 0) UpdateAppear();
        break;
    case eState::RespornWait:
        _state.UpdateStateTimer(-1);
        // The state doesn't change here, so the request goes out on each update until Respawn is
        // called.
        if (_state.StateTimer() >= _respawnTime && ItemBoxManager::IsMasterClient())
            ItemBoxManager::RespornRequest(_boxID);
        break;
    }
}

void ItemBox::UpdateAppear()
{
    GameObject* parent = _meshParent.Get();
    if (!parent) return;
    _state.UpdateStateTimer(-1);
    const float t = std::min(_state.StateTimer() / t_appearTime, 1.0f);
    const float a = 1 - t;
    Transform* tr = parent->GetTransform();
    // The offset shrinks as the scale grows, which keeps the middle in place for a mesh with its
    // origin at the corner. At t = 0.25 the box sits at (0.375, 1.5, 0.375), turned by 270
    // degrees, at a quarter of its size.
    tr->SetLocalPosition({0.5f * a, 2 * a, 0.5f * a});
    tr->SetLocalEulerAngles({0, 360 * a, 0});
    tr->SetLocalScale({t, t, t});
    if (t >= 1) _state.NextStep();
}

void ItemBox::OnDamage(int16_t /*attackerRealtimePlayerID*/, int damage)
{
    if (IsRespornWait()) return;
    _baseParam.SubHP(damage);
    EffectManager::SetEffect(EffectManager::eEffectType::BoxDamage, GetEffectPos());
    const Vector3 at = GetTransform()->Position();
    if (_baseParam.HP->Value() > 0) {
        IngameCamera::PlaySEConsiderCameraDistance(SoundManager::SE_Type::BoxHit, at);
        return;
    }
    IngameCamera::PlaySEConsiderCameraDistance(SoundManager::SE_Type::BoxBreak, at);
    // Hit points stay at 0 and the box stays in Main until Break runs, so a further hit before
    // then sends another request.
    ItemBoxManager::BreakRequest(_boxID);
}

}  // namespace game
