#pragma once
// One engine is one client: its scene objects, frame loop, time, random numbers and
// subsystems, on one thread. Engine::Current() is the engine of the calling thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "common/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace engine {

struct EngineOptions {
    common::Settings settings;
    std::string dataDir;      // empty: the data_dir setting, else the default (common::DataDir)
    uint64_t randomSeed = 0;  // 0: seeded from the clock
    int screenWidth = 1280;
    int screenHeight = 720;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame with the given real delta in seconds.
    void Step(float dt);
    // Stepped loop for tests, bots and headless runs.
    void RunFrames(int frames, float dt);
    // Real-time loop at the target frame rate until Quit() or until stop() holds after a frame.
    void RunRealTime(const std::function<bool()>& stop = {});
    void Quit() { _quit = true; }
    // The platform (or a test) reports the app going to the background and back; every
    // running component hears OnApplicationPause once per change.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return _applicationPaused; }
    bool QuitRequested() const { return _quit; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Loads a registered scene at the end of this frame: every object not marked to
    // survive loads is destroyed, then the scene's builder runs.
    void LoadScene(const std::string& name);
    // Loads at once, outside any frame (the first scene of a run). False for an unknown name.
    bool LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return _sceneName; }
    long SceneLoadCount() const { return _sceneLoads; }
    using SceneLoadedListener = std::function<void(const std::string&)>;
    void AddSceneLoadedListener(SceneLoadedListener listener);

    // Over active objects only; objects and components being destroyed are not found.
    template <class T> T* FindObjectOfType() const
    {
        for (Component* c : _components)
            if (c && !c->_destroyPending && c->_gameObject->ActiveInHierarchy() && !c->_gameObject->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const
    {
        std::vector<T*> out;
        for (Component* c : _components)
            if (c && !c->_destroyPending && c->_gameObject->ActiveInHierarchy() && !c->_gameObject->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Every root object (for scene dumps and tests).
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return _objects.size(); }

    // Subsystems run in the order they were added; Get finds one by type.
    template <class T, class... Args> T* Add(Args&&... args)
    {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        _subsystems.push_back(std::move(s));
        return raw;
    }
    template <class T> T* Get() const
    {
        for (auto& s : _subsystems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    TimeState& GetTime() { return _time; }
    Random& GetRandom() { return _random; }
    const common::Settings& Settings() const { return _options.settings; }
    const std::string& DataDir() const { return _dataDir; }

    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int w, int h) { _screenWidth = w; _screenHeight = h; }

    // Application settings the boot scene sets.
    int targetFrameRate = -1;
    bool runInBackground = false;
    int sleepTimeout = 0;  // -1: never sleep

private:
    friend class GameObject;
    friend class Component;
    friend struct NextFrame;
    friend struct WaitForSeconds;

    struct Coroutine {
        Ref<Component> owner;
        Task root;
        std::coroutine_handle<> leaf;
        long resumeFrame = 0;
        double resumeAt = 0;
    };

    void RegisterComponent(Component* c);
    // Recomputes whether the frame passes call c; every change to its inputs calls this.
    void RefreshRunnable(Component* c);
    void QueueStart(Component* c) { _pendingStart.emplace_back(c); }
    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    void StartCoroutine(Component* owner, Task task);
    void StopCoroutines(Component* owner);
    void ResumeCoroutines();
    void Resume(Coroutine& co);
    void RunPendingStarts();
    template <class F> void ForEachRunning(F&& f);
    template <class F> void ForEachSubsystem(F&& f);
    void EndOfFrame();
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void CompactComponents();

    EngineOptions _options;
    std::string _dataDir;
    TimeState _time;
    Random _random;
    int _screenWidth;
    int _screenHeight;
    bool _quit = false;
    bool _applicationPaused = false;

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // null entries are compacted at the end of a frame
    // Parallel to _components: started, enabled, active and not being destroyed. Kept dense
    // so that a frame pass reads one byte per component instead of two objects.
    std::vector<uint8_t> _runnable;
    bool _componentsDirty = false;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<std::unique_ptr<Coroutine>> _coroutines;
    Coroutine* _runningCoroutine = nullptr;

    std::string _sceneName;
    std::string _pendingScene;
    long _sceneLoads = 0;
    std::vector<SceneLoadedListener> _sceneLoadedListeners;

    std::vector<std::unique_ptr<Subsystem>> _subsystems;
};

template <class T> T* FindObjectOfType() { return Engine::Current().FindObjectOfType<T>(); }

}  // namespace engine
