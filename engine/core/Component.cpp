/*
 * Keeps a component's own flags and tells the engine when they change. The frame loop reads a
 * cached flag, so a change to _enabled or _destroyPending must be followed by RefreshRunnable. The
 * calls into the engine go through _gameObject, which has to be set before them.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::GetTransform() const { return _gameObject->GetTransform(); }

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    _enabled = enabled;
    _gameObject->_engine->RefreshRunnable(this);
    if (!_awoken || _destroyPending || !_gameObject->ActiveInHierarchy()) return;
    if (enabled) {
        NotifyEnable();
        // RunPendingStarts drops a component that is disabled when its turn comes, so enabling
        // queues it again until it has started.
        if (!_started) _gameObject->_engine->QueueStart(this);
    } else {
        NotifyDisable();
    }
}

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

void Component::StartCoroutine(Task task)
{
    if (!_gameObject->ActiveInHierarchy() || _destroyPending) return;
    _gameObject->_engine->StartCoroutine(this, std::move(task));
}

void Component::StopAllCoroutines() { _gameObject->_engine->StopCoroutines(this); }

void Component::RegisterMethod(std::string name, Method method)
{
    for (auto& [n, m] : _methods)
        if (n == name) {
            m = std::move(method);
            return;
        }
    _methods.emplace_back(std::move(name), std::move(method));
}

const Component::Method* Component::FindMethod(std::string_view name) const
{
    // The result points into _methods and may dangle once another method is registered.
    for (auto& [n, m] : _methods)
        if (n == name) return &m;
    return nullptr;
}

void Component::RequestDestroy()
{
    if (_destroyPending) return;
    // The object stays alive until the end of the frame; the flag stops its updates and keeps it
    // from being queued twice.
    _destroyPending = true;
    _gameObject->_engine->RefreshRunnable(this);
    _gameObject->_engine->QueueDestroy(this);
}

}  // namespace engine
