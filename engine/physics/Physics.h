#pragma once
// Sphere casts and the collision matrix, for game code: the queries run in the current
// engine's physics world.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
};

enum class QueryTriggerInteraction { Collide, Ignore };

// The collision matrix (project-wide, like the layer names): pairs of layers that ignore
// each other neither block nor report contacts.
namespace Physics {
inline constexpr int kAllLayers = ~0;
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
bool LayersCollide(int layer1, int layer2);
// The collision mask of one layer: the layers it meets.
int LayerCollisionMask(int layer);

// In the current engine's world.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
void SyncTransforms();
}  // namespace Physics

}  // namespace engine
