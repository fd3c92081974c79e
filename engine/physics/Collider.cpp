/*
 * Enabling a collider adds it to its engine's physics world; disabling or destroying it takes it
 * out. The removal paths test _body first, as it is null outside the world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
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
    // Fields not named keep their ColliderShape defaults (radius stays 0.5 for a box), so two
    // boxes compare equal on them.
    return {.kind = ColliderShape::Kind::Box, .center = center, .size = size};
}

ColliderShape SphereCollider::Shape() const
{
    return {.kind = ColliderShape::Kind::Sphere, .center = center, .radius = radius};
}

ColliderShape CapsuleCollider::Shape() const
{
    return {.kind = ColliderShape::Kind::Capsule, .center = center, .radius = radius, .height = height, .direction = direction};
}

}  // namespace engine
