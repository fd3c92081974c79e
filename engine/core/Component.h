#pragma once
// Behaviour attached to a game object. The engine calls the life-cycle methods:
// Awake (created, or first activated), OnEnable, Start (before the first Update),
// Update, FixedUpdate, LateUpdate, OnGUI (overlay pass), OnDisable, OnDestroy.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Value.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class Engine;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    template <class T> T* GetComponent() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyPending() const { return _destroyPending; }

    // Runs the task up to its first suspension now, then once per frame after Update.
    // It stops when this component is destroyed or its object is switched off.
    void StartCoroutine(Task task);
    void StopAllCoroutines();

    // Call by method name: register once, then GameObject::SendMessage finds it.
    using Method = std::function<void(const common::ValueList&)>;
    void RegisterMethod(std::string name, Method method);
    const Method* FindMethod(std::string_view name) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

protected:
    void RequestDestroy() override;

private:
    friend class GameObject;
    friend class Engine;
    // OnEnable and OnDisable always come in pairs, whatever the handlers switch meanwhile.
    void NotifyEnable()
    {
        if (_enableNotified) return;
        _enableNotified = true;
        OnEnable();
    }
    void NotifyDisable()
    {
        if (!_enableNotified) return;
        _enableNotified = false;
        OnDisable();
    }
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;  // OnEnable ran and OnDisable has not since
    bool _destroyPending = false;
    size_t _dispatchIndex = 0;
    std::vector<std::pair<std::string, Method>> _methods;
};

}  // namespace engine
