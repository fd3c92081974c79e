#include "game/battle/ReplicaFollow.h"

#include <algorithm>

namespace game::ReplicaFollow {

Step Walk(Vector3& position, Vector3& lastMove, Vector3 target, float speed, float dt)
{
    if (Vector3::Approximately(position, target) || (target - position).Magnitude() == 0) return {};
    Vector3 h = target - position;
    h.y = 0;
    const float dist = h.Magnitude();
    const Vector3 dir = h.Normalized();
    if (dist < speed * dt) {
        position = position * 0.8f + target * 0.2f;
        if (dist < 0.01f) position = target;
        return {.moved = true, .takeTargetAngle = true};
    }
    const Vector3 old = position;
    const Vector3 blended = lastMove * 0.5f + dir * 0.5f;
    const Vector3 next = position + blended * speed * dt;
    const Step step{.moved = true, .turnAlong = next - position};
    if (dist > 3) {
        position.x = next.x * 0.99f + target.x * 0.01f;
        position.z = next.z * 0.99f + target.z * 0.01f;
    } else {
        position.x = next.x;
        position.z = next.z;
    }
    position.y = position.y * 0.5f + target.y * 0.5f;
    lastMove = (next - old).Normalized();
    return step;
}

Step Jump(Vector3& position, Vector3 target, float speed, float dt)
{
    Vector3 h = target - position;
    h.y = 0;
    const float dist = h.Magnitude();
    if (dist == 0) return {};
    const Vector3 dir = h.Normalized();
    if (dist < speed * dt) {
        position.x = position.x * 0.8f + target.x * 0.2f;
        position.z = position.z * 0.8f + target.z * 0.2f;
        if (dist < 0.01f) {
            position.x = target.x;
            position.z = target.z;
        }
        return {.moved = true, .takeTargetAngle = true};
    }
    const Vector3 next = position + dir * speed * dt;
    const Step step{.moved = true, .turnAlong = next - position};
    position.x = next.x * 0.99f + target.x * 0.01f;
    position.z = next.z * 0.99f + target.z * 0.01f;
    return step;
}

float SendInterval(float baseInterval, bool hasNearTank, float nearLength, float fullSync, float suitableSync)
{
    if (!hasNearTank) return 60;
    const float d = nearLength;
    if (d < fullSync) return baseInterval;
    float interval = std::max(baseInterval + (d - fullSync) / fullSync, baseInterval);
    if (d > suitableSync) interval *= 1.25f;
    if (d > suitableSync * 2) interval *= 1.5f;
    if (d > suitableSync * 3) interval *= 2;
    return std::min(interval, 30.0f);
}

}  // namespace game::ReplicaFollow
