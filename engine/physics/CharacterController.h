#pragma once
// A capsule that moves only when told (Move) and then sweeps through the world, sliding
// along what it touches, climbing steps up to stepOffset and slopes up to slopeLimit. It is
// a solid collider for everything else.
#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.01f;   // gap kept to what it touches
    float minMoveDistance = 0.001f;

    ColliderShape Shape() const override;

    // Moves the object by delta, collision-aware; the object's position is updated at once.
    // Returns the CollisionFlags of what it touched; a disabled controller does not move.
    int Move(Vector3 delta);
    bool isGrounded() const { return _grounded; }
    int collisionFlags() const { return _flags; }
    // Displacement of the last move.
    Vector3 LastMotion() const { return _lastMotion; }

private:
    friend class PhysicsWorld;
    bool _grounded = false;
    int _flags = CollisionNone;
    Vector3 _lastMotion;
};

}  // namespace engine
