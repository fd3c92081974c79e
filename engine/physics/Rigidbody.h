#pragma once
// A body that the physics step moves by its velocity (and gravity), stopping and sliding at
// solid colliders. Its own object's first solid collider is the shape that is swept; a
// kinematic body is left where the transform puts it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    bool useGravity = true;
    bool isKinematic = false;

    Vector3 velocity() const { return _velocity; }
    void SetVelocity(Vector3 v) { _velocity = v; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vector3 _velocity;
    PhysicsWorld* _world = nullptr;
    size_t _index = 0;
};

}  // namespace engine
