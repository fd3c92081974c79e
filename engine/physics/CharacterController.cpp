/*
 * Describes the controller as a capsule along its local y axis and leaves the sweep to the physics
 * world; when disabled or outside the world it stays put and returns CollisionNone.
 */
#include "engine/physics/CharacterController.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

ColliderShape CharacterController::Shape() const
{
    return {.kind = ColliderShape::Kind::Capsule, .center = center, .radius = radius, .height = height, .direction = 1};
}

int CharacterController::Move(Vector3 delta)
{
    if (!IsActiveAndEnabled() || !_world || !InWorld()) return CollisionNone;
    return _world->MoveController(*this, delta);
}

}  // namespace engine
