/*
 * Owns a node's components and answers typed queries over them and over the hierarchy above and
 * below. Both ways of adding a component end in AttachComponent, which stores it and runs its
 * first callbacks. Queries compare types with dynamic_cast in the order of attachment and pass
 * over components being destroyed. The active flags decide which objects the downward searches
 * enter.
 */
#pragma once
// A named node of a scene: a layer, an active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Value.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Only declared here, since Engine.h includes this header.
class Engine;

class GameObject : public Object {
public:
    // Creates an active object in the current engine's scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    Transform* GetTransform() { return &_transform; }
    const Transform* GetTransform() const { return &_transform; }
    Engine& GetEngine() const { return *_engine; }

    int Layer() const { return _layer; }
    // Affects this object alone; children keep their own layer.
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    // True only when this object and all its ancestors are switched on; ActiveSelf tells just this
    // object's own switch.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyPending() const { return _destroyPending; }

    // The object's root survives scene loads.
    void DontDestroyOnLoad();
    bool SurvivesLoads() const;

    // On an active object Awake has already run when this returns, so values set through the
    // returned pointer come too late for it; AddComponentWith covers that case. The object keeps
    // ownership.
    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component configured before its Awake runs, as scene data would be.
    template <class T, class F> T* AddComponentWith(F&& configure)
    {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        // Set early so that configure can already reach the object. The component itself is not in
        // _components yet, so GetComponent does not find it during configure.
        static_cast<Component*>(raw)->_gameObject = this;
        configure(*raw);
        AttachComponent(std::move(c));
        return raw;
    }
    // Matches derived classes as well, so asking for a base type returns the first attached
    // component that derives from it, or null.
    template <class T> T* GetComponent() const
    {
        for (auto& c : _components)
            if (!c->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : _components)
            if (!c->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, starting with this object: a match deep under the first child wins over one
    // directly on the second.
    template <class T> T* GetComponentInChildren(bool includeInactive = false)
    {
        // An inactive object cannot have active descendants, so the whole subtree is skipped.
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.Children())
            if (auto* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false)
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts at this object itself and ignores the active flags on the way up.
    template <class T> T* GetComponentInParent()
    {
        for (Transform* t = &_transform; t; t = t->Parent())
            if (auto* c = t->GetGameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    // The raw list: unlike GetComponents it still holds components that are being destroyed.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Calls every registered method of that name on this object's components.
    // Returns false when none has it (or the object is switched off).
    bool SendMessage(std::string_view method, const common::ValueList& args = {});

protected:
    void RequestDestroy() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    // Private, so objects come from the engine, which holds them in its own list.
    GameObject(Engine& engine, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive();
    // Appends to one shared vector through the recursion, parents before their children.
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive)
    {
        if (!includeInactive && !_activeInHierarchy) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : _transform.Children())
            child->GetGameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Engine* _engine;
    Transform _transform;
    // Declared after _transform and so destroyed before it: component destructors run while the
    // transform still exists.
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    // Cached result of RefreshActive. It starts true, so creating an object under an inactive
    // parent needs a refresh to correct it.
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    // Set and read on root objects only.
    bool _dontDestroyOnLoad = false;
    size_t _objectIndex = 0;
};

// Defined here because it needs the complete GameObject. The component must already have its
// object set.
template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }

}  // namespace engine
