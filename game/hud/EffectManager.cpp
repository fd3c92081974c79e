/*
 * SetEffect takes a disabled object from the type's pool or, when none is free, instantiates the
 * template and adds it to that pool, then hands position and type to its BaseEffect. The static
 * entry points look up the singleton first and do nothing or return null without it.
 */
#include "game/hud/EffectManager.h"

#include "engine/core/Registry.h"
#include "game/foundation/Common.h"
#include "game/hud/BaseEffect.h"

namespace game {

GameObjectPool* EffectManager::Pool(eEffectType type)
{
    // The range check also rejects Max itself, so 7 gives null rather than an index past the seven
    // pools.
    int i = static_cast<int>(type);
    return i >= 0 && i < t_effectTypeCount ? &_effectPool[i] : nullptr;
}

GameObject* EffectManager::GetEffectFromPool(eEffectType type)
{
    EffectManager* m = Instance();
    GameObjectPool* pool = m ? m->Pool(type) : nullptr;
    return pool ? pool->GetDisabledGameObject() : nullptr;
}

void EffectManager::AddShotPool(eEffectType type, GameObject* obj)
{
    EffectManager* m = Instance();
    if (GameObjectPool* pool = m ? m->Pool(type) : nullptr; pool && obj) pool->Add(obj);
}

void EffectManager::SetEffect(eEffectType type, Vector3 pos)
{
    EffectManager* m = Instance();
    if (!m || !Common::CheckList(&m->_effectPrefabs, static_cast<int>(type)) || !m->Pool(type)) return;
    GameObject* obj = GetEffectFromPool(type);
    if (!obj) {
        obj = ObjectTemplates::Instantiate(m->_effectPrefabs[static_cast<int>(type)]);
        if (!obj) return;
        AddShotPool(type, obj);
    }
    if (BaseEffect* effect = obj->GetComponent<BaseEffect>()) effect->SetUp(pos, type);
}

}  // namespace game
