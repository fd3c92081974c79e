/*
 * Owns the objects, subsystems and tasks and drives them one frame at a time through Step.
 * Requested destruction and scene changes wait for EndOfFrame, after the frame's passes.
 * _components and _runnable run in parallel, with a component's _dispatchIndex as its place in
 * both; a destroyed entry is nulled and the gap closed later by CompactComponents. t_current names
 * the thread's engine, and Step and the other calls that run handlers set it and put the previous
 * one back.
 */
#include "engine/core/Engine.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "common/Log.h"
#include "engine/core/Registry.h"

namespace engine {

namespace {
thread_local Engine* t_current = nullptr;

constexpr int kMaxFixedStepsPerFrame = 8;
// After a longer stall the game falls behind real time instead of jumping ahead.
constexpr float kMaxDeltaTime = 1.0f / 3.0f;
}  // namespace

Engine::Engine(EngineOptions options)
    : _options(std::move(options)),
      _random(_options.randomSeed ? _options.randomSeed
                                  : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
      _screenWidth(_options.screenWidth),
      _screenHeight(_options.screenHeight)
{
    // Thrown before t_current is touched, so the engine already there stays current.
    if (t_current) throw std::logic_error("one engine per thread");
    t_current = this;
    _dataDir = !_options.dataDir.empty() ? _options.dataDir : common::DataDir(_options.settings, "client");
}

Engine::~Engine()
{
    Engine* previous = t_current;
    // OnDisable and OnDestroy handlers may ask for the current engine during teardown.
    t_current = this;
    // Task frames go while the objects their locals may refer to still exist.
    for (auto& co : _coroutines) co->root = Task();
    _coroutines.clear();
    // Roots first; DestroyNow takes the children with them.
    while (!_objects.empty()) {
        GameObject* root = _objects.back()->GetTransform()->Root()->GetGameObject();
        DestroyNow(root);
    }
    // Subsystems outlive the objects because components still use them in OnDestroy, as
    // AudioSource does to give back its voice.
    _subsystems.clear();
    t_current = previous == this ? nullptr : previous;
    if (t_current == this) t_current = nullptr;
}

Engine& Engine::Current()
{
    if (!t_current) throw std::logic_error("no engine on this thread");
    return *t_current;
}

Engine* Engine::CurrentOrNull() { return t_current; }

GameObject* Engine::CreateGameObject(std::string name, Transform* parent)
{
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    raw->_objectIndex = _objects.size();
    _objects.push_back(std::move(go));
    if (parent) raw->GetTransform()->SetParent(parent, false);
    return raw;
}

std::vector<GameObject*> Engine::RootObjects() const
{
    std::vector<GameObject*> out;
    for (auto& go : _objects)
        if (!go->GetTransform()->Parent()) out.push_back(go.get());
    return out;
}

void Engine::RegisterComponent(Component* c)
{
    c->_dispatchIndex = _components.size();
    _components.push_back(c);
    // Stays 0 until RefreshRunnable finds the component started.
    _runnable.push_back(0);
}

void Engine::RefreshRunnable(Component* c)
{
    const size_t i = c->_dispatchIndex;
    // An unregistered component still has index 0, which may be another's slot, so the pointer has
    // to match as well.
    if (i >= _components.size() || _components[i] != c) return;
    const GameObject* go = c->_gameObject;
    // Whoever changes one of these conditions must call this again, or the passes go by the old
    // answer.
    _runnable[i] = c->_started && c->_enabled && !c->_destroyPending && go->_activeInHierarchy && !go->_destroyPending;
}

// Takes effect at the end of the frame; a later call in the same frame replaces the name.
void Engine::LoadScene(const std::string& name) { _pendingScene = name; }

void Engine::AddSceneLoadedListener(SceneLoadedListener listener)
{
    _sceneLoadedListeners.push_back(std::move(listener));
}

// Queued as a reference that is checked before use, since the object may go earlier, for instance
// along with its parent.
void Engine::QueueDestroy(GameObject* go) { _destroyObjects.emplace_back(go); }
void Engine::QueueDestroy(Component* c) { _destroyComponents.emplace_back(c); }

// The flag is read just before each call, so a component switched off earlier in the pass is
// skipped. Nulled slots have flag 0 and never reach f.
template <class F> void Engine::ForEachRunning(F&& f)
{
    // Components added during the pass are visited too once they have started.
    for (size_t i = 0; i < _components.size(); ++i)
        if (_runnable[i]) f(_components[i]);
}

template <class F> void Engine::ForEachSubsystem(F&& f)
{
    // By index: a subsystem may add another (the overlay queue appears on first use).
    for (size_t i = 0; i < _subsystems.size(); ++i) f(*_subsystems[i]);
}

void Engine::RunPendingStarts()
{
    while (!_pendingStart.empty()) {
        // Start may queue more components, so the batch is moved out first; the outer loop then
        // starts the new ones in the same frame.
        auto batch = std::move(_pendingStart);
        _pendingStart.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c || c->_started || c->_destroyPending || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so a component queued twice starts once.
            c->_started = true;
            RefreshRunnable(c);
            c->Start();
        }
    }
}

void Engine::Step(float dt)
{
    Engine* previous = t_current;
    t_current = this;
    dt = std::min(std::max(dt, 0.0f), kMaxDeltaTime);
    _time.unscaledDeltaTime = dt;
    // With a time scale of 0.5, a 0.02 s frame advances game time by 0.01 s while unscaled time
    // gets the full 0.02 s.
    _time.deltaTime = dt * _time.timeScale;
    _time.unscaledTime += dt;
    _time.time += _time.deltaTime;
    ++_time.frameCount;

    ForEachSubsystem([](Subsystem& s) { s.BeginFrame(); });
    RunPendingStarts();

    // The remainder carries over: with a fixed step of 0.02 s and frames of 0.035 s, the first
    // frame takes one step and keeps 0.015, and the second has 0.05 and takes two.
    _time.fixedAccumulator += _time.deltaTime;
    int steps = 0;
    while (_time.fixedAccumulator >= _time.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        _time.fixedAccumulator -= _time.fixedDeltaTime;
        ++steps;
        ForEachRunning([](Component* c) { c->FixedUpdate(); });
        ForEachSubsystem([this](Subsystem& s) { s.FixedStep(_time.fixedDeltaTime); });
    }
    // Drops the backlog, which would otherwise slow the following frames too. At a step of 0.02 s,
    // 0.3 s would need 15 steps; 8 run and the other 0.14 s is lost.
    if (steps == kMaxFixedStepsPerFrame) _time.fixedAccumulator = 0;

    // Components that appeared during the fixed steps get their Start before their first Update.
    RunPendingStarts();
    ForEachRunning([](Component* c) { c->Update(); });
    // Tasks run before LateUpdate, so a pose applied there by Animator comes after what they
    // changed.
    ResumeCoroutines();
    ForEachRunning([](Component* c) { c->LateUpdate(); });

    ForEachSubsystem([](Subsystem& s) { s.Render(); });
    ForEachRunning([](Component* c) { c->OnGUI(); });

    EndOfFrame();
    ForEachSubsystem([](Subsystem& s) { s.EndFrame(); });
    t_current = previous;
}

void Engine::SetApplicationPaused(bool paused)
{
    if (paused == _applicationPaused) return;
    _applicationPaused = paused;
    Engine* previous = t_current;
    t_current = this;
    ForEachRunning([paused](Component* c) { c->OnApplicationPause(paused); });
    t_current = previous;
}

void Engine::RunFrames(int frames, float dt)
{
    for (int i = 0; i < frames && !_quit; ++i) Step(dt);
}

void Engine::RunRealTime(const std::function<bool()>& stop)
{
    using clock = std::chrono::steady_clock;
    // Gives the first frame a length of about 33 ms instead of almost none.
    auto last = clock::now() - std::chrono::milliseconds(33);
    while (!_quit && !(stop && stop())) {
        auto frameStart = clock::now();
        float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        Step(dt);
        int fps = targetFrameRate > 0 ? targetFrameRate : 60;
        // Counted from the start of the frame, so the work is included: at 60 fps a 10 ms step
        // leaves about 6.7 ms of sleep, and a step over 16.7 ms leaves none.
        auto next = frameStart + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(next);
    }
}

void Engine::EndOfFrame()
{
    // Destroying may queue more (OnDestroy handlers); drain until quiet.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        auto comps = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : comps)
            if (Component* c = ref.Get()) DestroyNow(c);
        auto objs = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objs)
            if (GameObject* go = ref.Get()) DestroyNow(go);
    }

    if (!_pendingScene.empty()) {
        // Taken out before loading, so the scene's builder may itself request a scene, which then
        // loads at the end of the next frame.
        std::string name = std::move(_pendingScene);
        _pendingScene.clear();
        LoadSceneNow(name);
    }
    // Shifting entries during a ForEachRunning pass would make it skip components, so this waits
    // until the passes are over.
    if (_componentsDirty) CompactComponents();
}

bool Engine::LoadSceneNow(const std::string& name)
{
    SceneBuilder builder = Scenes::Find(name);
    // An unknown name leaves the present scene untouched.
    if (!builder) {
        common::Log::Error("scene " + name + " is not registered");
        return false;
    }
    Engine* previous = t_current;
    t_current = this;
    // RootObjects returns a separate list, which is needed because destroying edits _objects.
    for (GameObject* root : RootObjects())
        if (!root->_dontDestroyOnLoad) DestroyNow(root);
    _sceneName = name;
    ++_sceneLoads;
    builder();
    // Walks a copy, since a listener may add another and make the original list reallocate.
    auto listeners = _sceneLoadedListeners;
    for (auto& l : listeners) l(name);
    t_current = previous;
    return true;
}

void Engine::CompactComponents()
{
    // The write position never passes the read position, so entries move down in place and keep
    // their order: A, null, B becomes A, B with B at index 1.
    size_t w = 0;
    for (size_t r = 0; r < _components.size(); ++r) {
        if (!_components[r]) continue;
        _components[r]->_dispatchIndex = w;
        _runnable[w] = _runnable[r];
        _components[w++] = _components[r];
    }
    _components.resize(w);
    _runnable.resize(w);
    _componentsDirty = false;
}

void Engine::DestroyNow(Component* c)
{
    GameObject* go = c->_gameObject;
    StopCoroutines(c);
    c->NotifyDisable();
    // A component that never had Awake gets no OnDestroy either.
    if (c->_awoken) c->OnDestroy();
    _components[c->_dispatchIndex] = nullptr;
    _runnable[c->_dispatchIndex] = 0;
    _componentsDirty = true;
    auto& list = go->_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Frees the component, so c must not be used after this.
            list.erase(it);
            break;
        }
}

void Engine::DestroyNow(GameObject* go)
{
    go->_destroyPending = true;
    for (auto& c : go->_components) RefreshRunnable(c.get());
    // Children go first; their destruction edits the list.
    auto destroyChildren = [&] {
        // Refers to the live list; each destroyed child detaches itself below, which is what ends
        // the loop.
        const auto& children = go->GetTransform()->Children();
        while (!children.empty()) DestroyNow(children.back()->GetGameObject());
    };
    destroyChildren();
    // Handlers may add components or children; walk by index and sweep children again.
    auto& comps = go->_components;
    // OnDisable runs on the whole object before the first OnDestroy, so the handlers there still
    // find their sibling components.
    for (size_t i = 0; i < comps.size(); ++i) {
        StopCoroutines(comps[i].get());
        comps[i]->NotifyDisable();
    }
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]->_awoken) comps[i]->OnDestroy();
    destroyChildren();
    for (auto& c : comps) {
        // Repeated because the handlers above may have started new tasks.
        StopCoroutines(c.get());
        _components[c->_dispatchIndex] = nullptr;
        _runnable[c->_dispatchIndex] = 0;
        _componentsDirty = true;
    }
    if (Transform* parent = go->GetTransform()->Parent()) parent->DetachChild(go->GetTransform());
    size_t index = go->_objectIndex;
    if (index != _objects.size() - 1) {
        // The last object fills the gap, so removal needs no shifting: taking B from A, B, C, D
        // leaves A, D, C, and D's index becomes 1.
        std::swap(_objects[index], _objects.back());
        _objects[index]->_objectIndex = index;
    }
    _objects.pop_back();
}

void Engine::StartCoroutine(Component* owner, Task task)
{
    if (task.Done()) return;
    // Allocated on its own so that its address holds when the running task starts others and
    // _coroutines grows.
    auto co = std::make_unique<Coroutine>();
    co->owner = owner;
    co->leaf = task.GetHandle();
    co->root = std::move(task);
    Coroutine* raw = co.get();
    _coroutines.push_back(std::move(co));
    Resume(*raw);
}

void Engine::Resume(Coroutine& co)
{
    // A task may start another while running, so the outer one has to be put back when the inner
    // returns.
    Coroutine* previous = _runningCoroutine;
    _runningCoroutine = &co;
    // The leaf is the innermost suspended coroutine; when tasks are nested, resuming the root
    // would be wrong.
    co.leaf.resume();
    _runningCoroutine = previous;
    if (co.root.Done()) {
        if (auto ex = co.root.GetHandle().promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                common::Log::Error(std::string("task failed: ") + e.what());
            } catch (...) {
                common::Log::Error("task failed");
            }
        }
        // Marks the entry for removal; erasing it here would disturb the loop in ResumeCoroutines.
        co.owner = nullptr;
    }
}

void Engine::StopCoroutines(Component* owner)
{
    // Detaches the tasks without destroying them, because the caller may be one of them and a
    // running coroutine must not be destroyed.
    for (auto& co : _coroutines)
        if (co->owner.Get() == owner) co->owner = nullptr;
}

void Engine::ResumeCoroutines()
{
    // Tasks started during the loop have already run up to their first suspension, so the count is
    // taken beforehand.
    size_t count = _coroutines.size();
    for (size_t i = 0; i < count && i < _coroutines.size(); ++i) {
        Coroutine& co = *_coroutines[i];
        Component* owner = co.owner.Get();
        if (!owner || co.root.Done()) continue;
        if (co.resumeFrame > _time.frameCount || co.resumeAt > _time.time) continue;
        Resume(co);
    }
    // Drop finished or orphaned tasks; destroying a frame also destroys its children.
    std::erase_if(_coroutines, [](const std::unique_ptr<Coroutine>& co) {
        return !co->owner.Get() || co->root.Done();
    });
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const
{
    Engine& e = Engine::Current();
    if (!e._runningCoroutine) throw std::logic_error("NextFrame awaited outside a task");
    // The handle is that of the coroutine doing the waiting, possibly nested, and becomes the one
    // to resume.
    e._runningCoroutine->leaf = h;
    e._runningCoroutine->resumeFrame = e._time.frameCount + 1;
    e._runningCoroutine->resumeAt = 0;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const
{
    Engine& e = Engine::Current();
    if (!e._runningCoroutine) throw std::logic_error("WaitForSeconds awaited outside a task");
    e._runningCoroutine->leaf = h;
    e._runningCoroutine->resumeFrame = e._time.frameCount + 1;
    // Measured in game time, so a time scale of 0 holds the wait. From time 5, a wait of 0.5 ends
    // in the first frame at 5.5 or later, and even a wait of 0 lasts until the next frame.
    e._runningCoroutine->resumeAt = e._time.time + seconds;
}

namespace Time {
float DeltaTime() { return Engine::Current().GetTime().deltaTime; }
float UnscaledDeltaTime() { return Engine::Current().GetTime().unscaledDeltaTime; }
float GameTime() { return static_cast<float>(Engine::Current().GetTime().time); }
float FixedDeltaTime() { return Engine::Current().GetTime().fixedDeltaTime; }
float TimeScale() { return Engine::Current().GetTime().timeScale; }
// Felt from the next Step on, as this frame's deltaTime is already worked out.
void SetTimeScale(float scale) { Engine::Current().GetTime().timeScale = scale; }
long FrameCount() { return Engine::Current().GetTime().frameCount; }
}  // namespace Time

}  // namespace engine
