#pragma once
// The physics of one engine: colliders, character controllers, rigid bodies, sphere casts
// and trigger contacts, on Bullet's collision module. Game code reaches it through Physics.h.
//
// Each fixed step, after the components' FixedUpdate: rigid bodies move, then trigger
// contacts are found and reported to the components of both objects as enter (first step of
// a contact), stay (every further step) and exit (the step after it ends). A collider that
// leaves the world mid-contact (disabled, its object switched off or destroyed) reports the
// exit at once, to both sides, while both still exist; an object being destroyed is not told.
// Colliders that move with the same character controller or rigid body (on its object or
// below it) do not meet each other.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class CharacterController;
class Collider;
class Engine;
class Rigidbody;

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The engine's world, added on first use.
    static PhysicsWorld& Of(Engine& engine);

    void BeginFrame() override;
    void FixedStep(float dt) override;

    // Moves every collider to its object's transform now (queries do it on their own once
    // per frame and per fixed step).
    void SyncTransforms();

    // The nearest collider on layerMask that a sphere moving from origin along direction
    // meets within distance. Colliders the sphere already overlaps at the start are not hit.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float distance,
                    int layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    Vector3 gravity{0, -9.81f, 0};

    size_t ColliderCount() const;
    size_t ContactCount() const;

    // Used by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool reportExits = true);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    int MoveController(CharacterController& cc, Vector3 delta);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
