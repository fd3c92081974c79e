/*
 * Keeps an object's cached active state in step with its parents and takes its components through
 * awake, enable, start queueing and disable. SetActive and a change of parent both end in
 * RefreshActive, which tells this object's components first and then recurses into its children.
 * Destruction is only flagged and queued here, so later calls can still meet components marked as
 * pending and have to skip them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : _engine(&engine), _transform(this)
{
    SetName(std::move(name));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    return Engine::Current().CreateGameObject(std::move(name), parent);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c)
{
    Component* raw = c.get();
    // Set before registration and Awake, so that the component can reach its object from its first
    // callback.
    raw->_gameObject = this;
    _components.push_back(std::move(c));
    _engine->RegisterComponent(raw);
    // On an inactive object Awake is put off until RefreshActive first switches the object on.
    if (_activeInHierarchy) {
        // Marked before the call, so that an Awake which switches the object off and on again is
        // not run twice.
        raw->_awoken = true;
        raw->Awake();
        // Awake may have disabled or destroyed the component or switched the object off, so the
        // conditions are read again.
        if (raw->_enabled && !raw->_destroyPending && _activeInHierarchy) {
            raw->NotifyEnable();
            _engine->QueueStart(raw);
        }
    }
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::RefreshActive()
{
    Transform* parent = _transform.Parent();
    // With _activeSelf true under an inactive parent this gives false. It reads the parent's
    // cached flag, so a parent must be updated before its children.
    bool now = _activeSelf && (!parent || parent->GetGameObject()->_activeInHierarchy);
    // An unchanged state ends the walk: a child switched off by its own flag keeps its whole
    // subtree untouched when the parent toggles.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Updates the flags of all components before the first handler runs.
    for (auto& c : _components) _engine->RefreshRunnable(c.get());
    // Components may add components while being told; walk by index. A handler that
    // switches the object again has finished the job in its own call.
    for (size_t i = 0; i < _components.size() && _activeInHierarchy == now; ++i) {
        Component* c = _components[i].get();
        if (now) {
            if (c->_destroyPending) continue;
            if (!c->_awoken) {
                c->_awoken = true;
                c->Awake();
            }
            if (c->_enabled && !c->_destroyPending && _activeInHierarchy) {
                c->NotifyEnable();
                // Start is queued only for a component that has not had it; later activations just
                // enable.
                if (!c->_started) _engine->QueueStart(c);
            }
        } else {
            _engine->StopCoroutines(c);
            c->NotifyDisable();
        }
    }
    // The nested call that changed the state has already refreshed the children.
    if (_activeInHierarchy != now) return;
    // Iterates over a copy, because handlers may reparent children during the walk.
    auto children = _transform.Children();
    for (Transform* child : children) child->GetGameObject()->RefreshActive();
}

void GameObject::DontDestroyOnLoad()
{
    _transform.Root()->GetGameObject()->_dontDestroyOnLoad = true;
}

bool GameObject::SurvivesLoads() const
{
    // Only the current root's flag counts: a marked object moved under an unmarked root no longer
    // survives.
    const Transform* t = &_transform;
    while (t->Parent()) t = t->Parent();
    return t->GetGameObject()->_dontDestroyOnLoad;
}

bool GameObject::SendMessage(std::string_view method, const common::ValueList& args)
{
    if (!_activeInHierarchy) return false;
    bool found = false;
    // Disabled components are called too, and the size is read again each round to include
    // components added by a handler.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyPending) continue;
        if (const auto* m = c->FindMethod(method)) {
            found = true;
            // Copy: the handler may register more methods.
            auto call = *m;
            call(args);
        }
    }
    return found;
}

void GameObject::RequestDestroy()
{
    if (_destroyPending) return;
    // Flagged before the refresh, which has to see the object as going away.
    _destroyPending = true;
    for (auto& c : _components) _engine->RefreshRunnable(c.get());
    _engine->QueueDestroy(this);
}

}  // namespace engine
