#pragma once
// Base of every service component: the one live instance of T, reached through Instance().
// A second copy removes its own component when it is created.
#include "game/GameBase.h"

namespace game {

template <class T>
class SingletonMonoBehaviour : public Component {
public:
    // Set in scene data (AddComponentWith) before the component wakes.
    bool _dontDestroyOnLoad = false;

    static T* Instance()
    {
        Ref<T>& cache = InstanceCache();
        if (!cache) {
            // Static operations tolerate a missing instance, and so a thread with no engine.
            Engine* engine = Engine::CurrentOrNull();
            cache = Ref<T>(engine ? engine->FindObjectOfType<T>() : nullptr);
        }
        return cache.Get();
    }

    static void SetActiveGameObject(bool active)
    {
        if (T* i = Instance()) i->GetGameObject()->SetActive(active);
    }

    void Awake() override
    {
        if (_dontDestroyOnLoad) GetGameObject()->DontDestroyOnLoad();
        CheckInstance();
    }

    bool CheckInstance()
    {
        if (static_cast<Component*>(Instance()) == this) return true;
        Object::Destroy(this);
        return false;
    }

private:
    // One cache per client thread.
    static Ref<T>& InstanceCache()
    {
        thread_local Ref<T> t_instance;
        return t_instance;
    }
};

}  // namespace game
