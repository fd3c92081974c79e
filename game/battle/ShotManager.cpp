#include "game/battle/ShotManager.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "game/battle/BaseShot.h"

namespace game {

void ShotManager::Awake()
{
    SingletonMonoBehaviour<ShotManager>::Awake();
    if (IsDestroyPending()) return;
    if (!_realtimeView) _realtimeView = GetComponent<engine::net::RoomView>();
    engine::net::ReceiveCall<common::rpc::DisableShot>(this, &ShotManager::RPCDisableShot);
}

void ShotManager::SetShot(int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 pos, Vector3 vec,
                          int16_t attackPower)
{
    ShotManager* self = Instance();
    if (!self || !IsValidType(static_cast<int>(type)) || !IsValidShotID(shotID)) return;
    const std::string& prefab = self->_shotPrefabs[static_cast<size_t>(type)];
    // A type with an empty template name makes no shot.
    if (prefab.empty()) return;
    GameObject* obj = self->GetShotFromPool(type);
    if (!obj) {
        obj = ObjectTemplates::Instantiate(prefab);
        if (!obj) return;
        // Switched off before it joins the pool, so SetUp starts from an inactive object whether
        // it is new or reused.
        obj->SetActive(false);
        self->AddShotPool(type, obj);
    }
    if (auto* shot = obj->GetComponent<BaseShot>())
        shot->SetUp(pos, shotOwnerRealtimePlayerID, shotID, type, vec, std::max<int16_t>(attackPower, 0));
}

void ShotManager::SetForceDisableShot(int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type)
{
    ShotManager* self = Instance();
    if (!self) return;
    engine::net::RoomView* view = self->_realtimeView.Get();
    if (!view) return;
    view->Send(common::rpc::DisableShot{shotOwnerRealtimePlayerID, static_cast<int16_t>(shotID), static_cast<int16_t>(type)});
}

void ShotManager::RPCDisableShot(int16_t viewID, int16_t shotID, int16_t type)
{
    // Only numbered shots are ended by call; explosions run out by themselves.
    if (shotID < 0 || shotID > t_maxShotID || !IsValidType(type)) return;
    // The lookup may return a shot that has already ended; ShotBomb and ShotMine ignore the second
    // EndShot.
    if (BaseShot* shot = GetShotFromID(viewID, shotID, static_cast<eShotType>(type))) shot->EndShot();
}

void ShotManager::DisableTargetPlayerShotAll(int16_t viewID)
{
    ShotManager* self = Instance();
    if (!self) return;
    for (auto& pool : self->_shotPool)
        for (auto& obj : pool.GetList())
            if (GameObject* go = obj.Get(); go && go->ActiveSelf())
                if (auto* shot = go->GetComponent<BaseShot>();
                    shot && shot->GetShotPlayerViewID() == viewID && shot->IsPlayerDeadDisable())
                    shot->EndShot();
}

BaseShot* ShotManager::GetShotFromID(int16_t viewID, int shotID, eShotType type)
{
    ShotManager* self = Instance();
    GameObjectPool* pool = self ? self->GetPool(type) : nullptr;
    if (!pool) return nullptr;
    for (auto& obj : pool->GetList())
        if (GameObject* go = obj.Get())
            if (auto* shot = go->GetComponent<BaseShot>();
                shot && shot->GetShotPlayerViewID() == viewID && shot->GetShotID() == shotID)
                return shot;
    return nullptr;
}

GameObjectPool* ShotManager::GetPool(eShotType type)
{
    // Valid types are 0 to 8, so Max (9) gives null instead of an index past the array.
    return IsValidType(static_cast<int>(type)) ? &_shotPool[static_cast<size_t>(type)] : nullptr;
}

GameObject* ShotManager::GetShotFromPool(eShotType type)
{
    GameObjectPool* pool = GetPool(type);
    return pool ? pool->GetDisabledGameObject() : nullptr;
}

void ShotManager::AddShotPool(eShotType type, GameObject* obj)
{
    if (GameObjectPool* pool = GetPool(type); pool && obj) pool->Add(obj);
}

}  // namespace game
