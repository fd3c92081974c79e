#pragma once
// Collision volumes on game objects. A collider follows its object's transform (position,
// rotation and scale) and is part of its engine's physics world while it is enabled and its
// object is active. A trigger collider reports contacts instead of blocking movement.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct ColliderBody;
class PhysicsWorld;

// What a collider looks like in its object's local space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::One();  // box: full edge lengths
    float radius = 0.5f;            // sphere, capsule
    float height = 2.0f;            // capsule: full height, caps included
    int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    // Set in scene data; read again at every physics step.
    bool isTrigger = false;
    // Level geometry that never moves on its own: static colliders do not report contacts
    // with each other.
    bool isStatic = false;
    Vector3 center;

    virtual ColliderShape Shape() const = 0;
    // True while the collider is part of the world.
    bool InWorld() const { return _body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class PhysicsWorld;
    ColliderBody* _body = nullptr;
    PhysicsWorld* _world = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();
    ColliderShape Shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape Shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderShape Shape() const override;
};

}  // namespace engine
