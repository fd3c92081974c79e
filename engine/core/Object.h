#pragma once
// Base of everything in a scene, and Ref<T>: a handle that reads as none once the object
// it points at has been destroyed.
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

// Shared between an object and the handles to it; freed by the last of them.
struct LifeBlock {
    int refs = 1;
    bool alive = true;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    uint64_t InstanceId() const { return _instanceId; }

    // Destroy at the end of the frame (game objects and components).
    static void Destroy(Object* obj);

    LifeBlock* Life() const { return _life; }

protected:
    virtual void RequestDestroy() = 0;

private:
    std::string _name;
    uint64_t _instanceId;
    LifeBlock* _life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : _obj(obj), _life(obj ? obj->Life() : nullptr) { Retain(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}
    Ref(const Ref& o) : _obj(o._obj), _life(o._life) { Retain(); }
    Ref(Ref&& o) noexcept : _obj(o._obj), _life(o._life) { o._obj = nullptr; o._life = nullptr; }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(_obj, o._obj);
        std::swap(_life, o._life);
        return *this;
    }
    ~Ref() { Release(); }

    T* Get() const { return _life && _life->alive ? _obj : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    void Retain() { if (_life) ++_life->refs; }
    void Release()
    {
        if (_life && --_life->refs == 0) delete _life;
        _life = nullptr;
        _obj = nullptr;
    }
    T* _obj = nullptr;
    LifeBlock* _life = nullptr;
};

}  // namespace engine
