#pragma once
// The small models of the battle built from primitives: the weapons (shared by the shots in
// flight and the items that give them), the item looks and the box kinds. Each builder puts
// its parts under the given parent, centred on its origin, facing +z.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {
class ParticleSystem;
}

namespace game {
class MeshBatch;
}

namespace game::BattleModels {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

// One coloured part; glow > 0 makes it shine by itself (emission), unlit draws it flat.
struct Look {
    Color color;
    float glow = 0;
    bool unlit = false;
    float alpha = 1;  // below 1: see-through
};
GameObject* Part(Transform* parent, PrimitiveType type, Look look, Vector3 localPos, Vector3 scale,
                 Vector3 euler = {0, 0, 0});

// Parts that share a look's glow, lighting and opacity, merged into one mesh with their own
// colours in its vertices: a model of many such parts draws in one call. (A glow's colour is
// the look's, for all of them.)
class MergedParts {
public:
    explicit MergedParts(Look look);
    ~MergedParts();
    void Add(PrimitiveType type, Color color, Vector3 localPos, Vector3 scale, Vector3 euler = {0, 0, 0});
    GameObject* Build(Transform* parent, const char* name) const;

private:
    Look _look;
    std::unique_ptr<MeshBatch> _batch;
};

// Particles of a look: a steady stream (rate), or one burst at each start (burst > 0).
struct Emitter {
    float rate = 60;
    int burst = 0;
    float lifeMin = 0.2f, lifeMax = 0.35f;
    float speedMin = 0.1f, speedMax = 0.4f;
    float sizeMin = 0.12f, sizeMax = 0.22f;
    float endSize = 0.3f;
    float radius = 0.12f;
    float cone = 180;
    Vector3 gravity{0, 0, 0};
    Color start{1, 0.85f, 0.35f, 1};
    Color end{1, 0.35f, 0.1f, 0};
    bool additive = true;
    bool playOnAwake = true;  // false: the owner starts it
};
engine::ParticleSystem* Particles(Transform* parent, const char* name, Vector3 localPos, const Emitter& e);

// About 0.8 long at size 1.
void Rocket(Transform* parent, Color body, float size);
// A flat disc with a red light on top, about 0.7 across.
void Mine(Transform* parent);
// A round bomb with its fuse, about 0.5 across.
void Bomb(Transform* parent);
// A glowing beam along z of that length.
void LaserBeam(Transform* parent, float length);

}  // namespace game::BattleModels
