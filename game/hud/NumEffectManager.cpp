/*
 * Set reuses a disabled object from the pool of the wanted look, or grows that pool from the
 * template, then scales and places it and starts the number. The target's position is read once,
 * at the start.
 */
#include "game/hud/NumEffectManager.h"

#include "engine/core/Registry.h"
#include "game/foundation/Common.h"

namespace game {

DrawNumberSprite* NumEffectManager::Set(long long num, eNumType numType, DrawNumberSprite::AnimationType animType,
                                        Transform* target, Vector3 offset, Vector3 scale, float drawTime,
                                        DrawNumberSprite::SignType signType)
{
    NumEffectManager* m = Instance();
    const int type = static_cast<int>(numType);
    // The type indexes both the template list, whose length is not fixed, and the fixed pool
    // array, so it is checked against each.
    if (!m || !target || !Common::CheckList(&m->_numPrefabs, type) || !Common::CheckArrayLength(t_numTypeCount, type))
        return nullptr;
    GameObjectPool& pool = m->_numPool[type];
    GameObject* obj = pool.GetDisabledGameObject();
    if (!obj) {
        obj = ObjectTemplates::Instantiate(m->_numPrefabs[type]);
        if (!obj) return nullptr;
        pool.Add(obj);
    }
    auto* number = obj->GetComponent<DrawNumberSprite>();
    if (!number) return nullptr;
    obj->GetTransform()->SetLocalScale(scale);
    obj->GetTransform()->SetPosition(target->Position() + offset);
    number->StartNumber(num, animType, drawTime, signType);
    return number;
}

}  // namespace game
