/*
 * Holds the project's collision matrix, one 32-bit row per layer, and passes casts and syncs on to
 * the current engine's world. IgnoreLayerCollision writes both rows of a pair, so the matrix stays
 * symmetric and a reader needs just one row.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
std::array<uint32_t, kLayerCount>& Matrix()
{
    static std::array<uint32_t, kLayerCount> m = [] {
        std::array<uint32_t, kLayerCount> a;
        // All bits set: every layer meets every other, and itself, until told otherwise.
        a.fill(0xffffffffu);
        return a;
    }();
    return m;
}
bool ValidLayer(int l) { return l >= 0 && l < kLayerCount; }
}  // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    auto& m = Matrix();
    // For layers 4 and 5, row 4 changes in bit 5 and row 5 in bit 4.
    uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    if (ignore) {
        if (m[layer1] & b2) m[layer1] &= ~b2;
        if (m[layer2] & b1) m[layer2] &= ~b1;
    } else {
        if (!(m[layer1] & b2)) m[layer1] |= b2;
        if (!(m[layer2] & b1)) m[layer2] |= b1;
    }
}

// An invalid layer reads as ignored, since LayersCollide answers false for it.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !LayersCollide(layer1, layer2); }

bool Physics::LayersCollide(int layer1, int layer2)
{
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (Matrix()[layer1] >> layer2) & 1u;
}

int Physics::LayerCollisionMask(int layer) { return ValidLayer(layer) ? int(Matrix()[layer]) : 0; }

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers)
{
    return PhysicsWorld::Of(Engine::Current())
        .SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

void Physics::SyncTransforms() { PhysicsWorld::Of(Engine::Current()).SyncTransforms(); }

}  // namespace engine
