/*
 * Searches round-robin: the index survives between calls, so each search resumes past the last
 * slot examined and tries each slot once at most.
 */
#include "game/foundation/GameObjectPool.h"

namespace game {

GameObject* GameObjectPool::GetDisabledGameObject()
{
    const int count = static_cast<int>(_objectList.size());
    for (int attempt = 0; attempt < count; ++attempt) {
        // Wrapping before the read also covers a list that was shortened through GetList().
        if (_currentIdx >= count) _currentIdx = 0;
        GameObject* obj = _objectList[_currentIdx].Get();
        ++_currentIdx;
        if (obj && !obj->ActiveSelf()) return obj;
    }
    return nullptr;
}

}  // namespace game
