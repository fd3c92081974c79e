// A small arena to drive, jump and shoot in: a floor and walls on "Ground", a ramp up to a
// platform, a "Gimmick" block and a "Safety" volume. Everything is level geometry (static);
// each piece is a unit box scaled by its transform. Later arenas grow out of this one.
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/battle/GameDef.h"
#include "game/scenes/ArenaTestSceneData.h"

namespace game {

namespace {

// A static unit box; position, rotation, scale and layer are the caller's.
GameObject* ArenaBlock(Transform* parent)
{
    GameObject* go = GameObject::Create("ArenaBlock", parent);
    go->AddComponentWith<BoxCollider>([](BoxCollider& b) { b.isStatic = true; });
    return go;
}

GameObject* Place(const char* name, Transform* parent, Vector3 pos, Vector3 size, int layer, float tiltZ = 0)
{
    GameObject* go = ObjectTemplates::Instantiate("ArenaBlock", parent);
    go->SetName(name);
    go->SetLayer(layer);
    Transform* t = go->GetTransform();
    t->SetLocalPosition(pos);
    t->SetLocalScale(size);
    if (tiltZ != 0) t->SetLocalEulerAngles({0, 0, tiltZ});
    return go;
}

void BuildArena()
{
    GameDef::DefineLayers();
    GameObject::Create("GameDef")->AddComponent<GameDef>();

    GameObject* arena = GameObject::Create("Arena");
    Transform* root = arena->GetTransform();
    constexpr int ground = GameDef::t_layerIndexGround;
    // Top of the floor at y = 0; the play area is 60 x 60 around the origin.
    Place("Floor", root, {0, -0.5f, 0}, {60, 1, 60}, ground);
    Place("WallNorth", root, {0, 2, 30.5f}, {62, 4, 1}, ground);
    Place("WallSouth", root, {0, 2, -30.5f}, {62, 4, 1}, ground);
    Place("WallEast", root, {30.5f, 2, 0}, {1, 4, 60}, ground);
    Place("WallWest", root, {-30.5f, 2, 0}, {1, 4, 60}, ground);

    // A 15-degree ramp along +x from x = 4 up to a platform 2 high at x = 11.5 .. 15.5.
    // Its upper face starts at (4, 0) and meets the platform's top edge.
    constexpr float kRampDeg = 15, kThick = 0.5f;
    const float a = kRampDeg * Mathf::Deg2Rad;
    const float len = 2.0f / std::sin(a);
    Vector3 faceMid{4 + std::cos(a) * len * 0.5f, std::sin(a) * len * 0.5f, -12};
    Vector3 down{std::sin(a) * kThick * 0.5f, -std::cos(a) * kThick * 0.5f, 0};
    Place("Ramp", root, faceMid + down, {len, kThick, 4}, ground, kRampDeg);
    float rampEnd = 4 + std::cos(a) * len;
    Place("Platform", root, {rampEnd + 2, 1, -12}, {4, 2, 4}, ground);

    Place("GimmickBlock", root, {-8, 0.75f, 8}, {3, 1.5f, 3}, GameDef::t_layerIndexGimmick);

    GameObject* safety = Place("SafetyZone", root, {-20, 2, -20}, {8, 4, 8}, GameDef::t_layerIndexSafety);
    safety->GetComponent<BoxCollider>()->isTrigger = true;
}

}  // namespace

void RegisterArenaTestScene()
{
    ObjectTemplates::Register("ArenaBlock", ArenaBlock);
    Scenes::Register(kArenaTestSceneName, BuildArena);
}

}  // namespace game
