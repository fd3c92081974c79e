/*
 * Runs a field item from its appearance to its pickup or expiry. Respawn resets the slot, shows
 * the look for its type and starts the hop; Update then carries the hop and counts the time on the
 * field. A touch by this device's tank sends a request with the item's ID and changes nothing on
 * the tank, while ApplyItem separately grants the stat or weapon. PlaceAt writes _position and the
 * transform together so the two agree.
 */
#include "game/battle/BaseItem.h"

#include <cmath>

#include "game/battle/InGameObjectManager.h"
#include "engine/core/Registry.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/Player.h"
#include "game/hud/EffectManager.h"
#include "game/hud/IngameNotification.h"

namespace game {

void BaseItem::SetItemType(eItemType itemType)
{
    _type = itemType;
    _currentMesh = nullptr;
    // A reused item may still show its previous type, so every look made so far is hidden first.
    for (auto& m : _meshs)
        if (GameObject* go = m.Get()) go->SetActive(false);
    const int index = static_cast<int>(itemType);
    // A type outside the template list leaves _currentMesh null, and UpdateAppear then skips the
    // hop.
    if (index < 0 || index >= static_cast<int>(_meshPrefabs.size())) return;
    // Ninety-six items with every look each would hold thousands of objects; each slot makes
    // only the looks it shows.
    _meshs.resize(_meshPrefabs.size());
    auto& mesh = _meshs[static_cast<size_t>(index)];
    if (!mesh && !_meshPrefabs[static_cast<size_t>(index)].empty())
        mesh = ObjectTemplates::Instantiate(_meshPrefabs[static_cast<size_t>(index)],
                                            _meshParent ? _meshParent->GetTransform() : GetTransform());
    if (GameObject* go = mesh.Get()) {
        go->GetTransform()->SetLocalPosition(Vector3::Zero());
        go->SetActive(true);
        _currentMesh = go;
    }
}

void BaseItem::Respawn(eItemType itemType, Vector3 pos, float angle)
{
    GetGameObject()->SetActive(true);
    PlaceAt(pos);
    // Both positions start equal, so no movement carries over from the slot's last use.
    _oldPosition = pos;
    _appearJumpAngle = angle;
    _appearPosition = pos;
    if (GameObject* parent = _meshParent.Get()) parent->GetTransform()->SetLocalRotation(Quaternion::Identity());
    _disableTimer = 0;
    // Far enough in the past that the retry wait cannot hold back the first request.
    _lastRequestTime = -1e9f;
    SetItemType(itemType);
    // A negative angle means no sideways travel: the item hops straight up and lands where it
    // appeared.
    if (angle < 0) {
        _appearTargetLocalPosition = Vector3::Zero();
    } else {
        const float a = angle * Mathf::Deg2Rad;
        // Angle 0 points along +z and 90 along +x, so 90 gives an offset of (2, 0, 0).
        _appearTargetLocalPosition = {t_appearLength * std::sin(a), 0, t_appearLength * std::cos(a)};
    }
    _state.ChangeState(eState::Appear);
}

void BaseItem::Update()
{
    IngameObject::Update();
    if (_state.CurrentState() == eState::Appear) UpdateAppear();
    // This also runs during the hop, so the 60 seconds include the first one.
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
        // The last step uses the full offset, so the landing point is exact whatever the frame
        // length.
        PlaceAt(_appearPosition + offset);
        _state.ChangeState(eState::Main);
    } else {
        // Halfway through, an offset of (2, 0, 0) puts the item 1 along x and sin(90°) = 1 up.
        PlaceAt(_appearPosition + Vector3{t * offset.x, std::sin(t * Mathf::PI), t * offset.z});
    }
}

void BaseItem::PlaceAt(Vector3 pos)
{
    _position = pos;
    GetTransform()->SetPosition(pos);
}

void BaseItem::SetDisableItem(bool isEffect)
{
    if (isEffect) {
        EffectManager::SetEffect(EffectManager::eEffectType::GetItem, _position);
        IngameCamera::PlaySEConsiderCameraDistance(SoundManager::SE_Type::ItemGet, _position);
    }
    GetGameObject()->SetActive(false);
}

void BaseItem::ApplyItem(eItemType type, Player* targetPlayer, bool isShowNotification)
{
    if (!targetPlayer || targetPlayer != InGameObjectManager::GetMyPlayer()) return;
    Player& p = *targetPlayer;
    bool effective = true;
    switch (type) {
    case eItemType::LifeUp: effective = p.ApplyItemLifeUp(); break;
    case eItemType::LifeChargeUp: effective = p.ApplyItemLifeChargeUp(); break;
    case eItemType::MoveSpeedUp: effective = p.ApplyItemMoveSpeedUp(); break;
    case eItemType::AttackPowerUp: effective = p.ApplyItemAttackPowerUp(); break;
    case eItemType::AttackCountUp: effective = p.ApplyItemAttackCountUp(); break;
    case eItemType::AttackChargeUp: effective = p.ApplyItemAttackChargeUp(); break;
    case eItemType::TurboTimeUp: effective = p.ApplyItemTurboTimeUp(); break;
    case eItemType::TurboChargeUp: effective = p.ApplyItemTurboChargeUp(); break;
    case eItemType::ExAttackRocket:
    case eItemType::ExAttackTwinRocket:
    case eItemType::ExAttackTripleRocket:
    case eItemType::ExAttackLaser:
    case eItemType::ExAttackMine:
    case eItemType::ExAttackBomb: p.ApplyItemExAttack(type); break;
    // Types without an effect leave before the pickup is listed or announced.
    default: return;
    }
    // A stat already at its maximum is still listed; just the note's text differs.
    p.AddGetItemTypeToList(type);
    if (isShowNotification)
        IngameNotification::AddNotification(ItemManager::GetItemNotificationString(type) + (effective ? "" : t_maxParamNote));
}

void BaseItem::OnTriggerEnterPlayer(Player& player)
{
    if (!player.IsMine()) return;
    _lastRequestTime = Time::GameTime();
    ItemManager::GetItemRequest(_itemID, player.GetRealtimePlayerID());
}

// Going through the enter handler renews _lastRequestTime, so a tank resting on the item asks
// about once a second, not every frame.
void BaseItem::OnTriggerStayPlayer(Player& player)
{
    if (player.IsMine() && Time::GameTime() - _lastRequestTime >= t_requestRetryTime) OnTriggerEnterPlayer(player);
}

}  // namespace game
