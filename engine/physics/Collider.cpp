#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider()
{
    if (_world && _body) _world->RemoveCollider(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Of(GetGameObject()->GetEngine()).AddCollider(*this); }

void Collider::OnDisable()
{
    if (_world && _body) _world->RemoveCollider(*this);
}

void Collider::OnDestroy()
{
    if (_world && _body) _world->RemoveCollider(*this);
}

ColliderShape BoxCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

ColliderShape SphereCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

ColliderShape CharacterController::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

int CharacterController::Move(Vector3 delta)
{
    if (!IsActiveAndEnabled() || !_world || !InWorld()) return CollisionNone;
    return _world->MoveController(*this, delta);
}

}  // namespace engine
