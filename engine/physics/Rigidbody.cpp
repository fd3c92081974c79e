/*
 * Keeps the body in its engine's physics world while enabled; disabling or destroying it takes it
 * out, if attached.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody()
{
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetGameObject()->GetEngine()).AddBody(*this); }

void Rigidbody::OnDisable()
{
    if (_world) _world->RemoveBody(*this);
}

}  // namespace engine
