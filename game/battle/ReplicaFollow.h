#pragma once
// How a replica follows what its owner broadcasts, one frame at a time, and how often the
// owner broadcasts: plain arithmetic with no scene behind it. The Player's replica half runs
// these steps on its own position and heading.
#include <optional>

#include "game/GameBase.h"

namespace game::ReplicaFollow {

// What a step asks of the tank's heading.
struct Step {
    bool moved = false;                  // false: already where it was told, nothing changed
    bool takeTargetAngle = false;        // close: face the way the owner last said
    std::optional<Vector3> turnAlong;    // else: face along this
};

// On the ground: toward target at speed (units a second) over dt, smoothing the direction
// with lastMove (updated) and easing the height; far off it also creeps straight at it.
Step Walk(Vector3& position, Vector3& lastMove, Vector3 target, float speed, float dt);
// In a jump: across toward target at speed over dt; the height is the jump's own.
Step Jump(Vector3& position, Vector3 target, float speed, float dt);

// The owner's time between two transforms, by the distance to the nearest other tank (none:
// a minute): the base interval up to fullSync, growing beyond it, more past each multiple of
// suitableSync, at most 30 seconds.
float SendInterval(float baseInterval, bool hasNearTank, float nearLength, float fullSync, float suitableSync);

}  // namespace game::ReplicaFollow
