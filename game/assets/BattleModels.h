#pragma once
// The small models of the battle built from primitives: the weapons (shared by the shots in
// flight and the items that give them), the item looks and the box kinds. Each builder puts
// its parts under the given parent, centred on its origin, facing +z.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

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

// About 0.8 long at size 1.
void Rocket(Transform* parent, Color body, float size);
// A flat disc with a red light on top, about 0.7 across.
void Mine(Transform* parent);
// A round bomb with its fuse, about 0.5 across.
void Bomb(Transform* parent);
// A glowing beam along z of that length.
void LaserBeam(Transform* parent, float length);

}  // namespace game::BattleModels
