#pragma once
// A cyclic pool of reusable scene objects. The scene owns the objects; the pool holds
// handles. A free object is one that has switched itself off.
#include <vector>

#include "game/GameBase.h"

namespace game {

class GameObjectPool {
public:
    void Add(GameObject* obj) { _objectList.emplace_back(obj); }
    std::vector<Ref<GameObject>>& GetList() { return _objectList; }
    // The next free object after the one handed out last (still inactive), or null.
    GameObject* GetDisabledGameObject();

private:
    std::vector<Ref<GameObject>> _objectList;
    int _currentIdx = 0;
};

}  // namespace game
