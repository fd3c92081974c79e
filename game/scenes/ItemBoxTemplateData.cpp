// The item box template with its three kinds (a wooden crate, an iron-bound chest, a shining
// gold box) and the item box manager. A box's origin is its corner: the arena places and
// scales it, and sets its waiting time and respawn odds.
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/assets/BattleModels.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "game/scenes/ItemBoxTemplateData.h"

namespace game {

namespace {

using BattleModels::Look;
using BattleModels::MergedParts;
using BattleModels::Part;
using P = PrimitiveType;
// Both the root and the body that carries the collider are put on this layer; the looks get no
// layer call of their own.
constexpr int kBoxLayer = GameDef::t_layerIndexGimmick;

// The twelve edges of the unit cube around (0.5, 0.5, 0.5).
void Edges(MergedParts& parts, Color color, float thick)
{
    // For a thickness of 0.12, lo is 0.05 and hi 0.95, so a beam spans -0.01 to 0.11. Whatever the
    // thickness, the outer faces lie 0.01 outside the unit cube, clear of the 0.98 core, and don't
    // flicker against it.
    const float lo = thick * 0.5f - 0.01f, hi = 1 - lo, len = 1 + 0.02f;
    // The two values of a and b give four positions, and each adds one beam along x, y and z:
    // twelve in total.
    for (float a : {lo, hi})
        for (float b : {lo, hi}) {
            parts.Add(P::Box, color, {0.5f, a, b}, {len, thick, thick});
            parts.Add(P::Box, color, {a, 0.5f, b}, {thick, len, thick});
            parts.Add(P::Box, color, {a, b, 0.5f}, {thick, thick, len});
        }
}

void WoodCrate(Transform* t)
{
    MergedParts wood({});
    wood.Add(P::Box, {0.78f, 0.55f, 0.3f}, {0.5f, 0.5f, 0.5f}, {0.98f, 0.98f, 0.98f});
    const Color plank{0.5f, 0.32f, 0.16f};
    Edges(wood, plank, 0.12f);
    // A diagonal brace on each side.
    wood.Add(P::Box, plank, {0.5f, 0.5f, -0.005f}, {1.25f, 0.1f, 0.04f}, {0, 0, 45});
    // At 0.04 thick this brace spans z 0.985 to 1.025: it bites into the core, which ends at 0.99,
    // and stands out past the edge beams at 1.01. Turned by 45 degrees it reaches about 0.95
    // across, so its ends stay within the face.
    wood.Add(P::Box, plank, {0.5f, 0.5f, 1.005f}, {1.25f, 0.1f, 0.04f}, {0, 0, -45});
    wood.Add(P::Box, plank, {-0.005f, 0.5f, 0.5f}, {0.04f, 0.1f, 1.25f}, {45, 0, 0});
    wood.Add(P::Box, plank, {1.005f, 0.5f, 0.5f}, {0.04f, 0.1f, 1.25f}, {-45, 0, 0});
    wood.Build(t, "Crate");
}

void IronChest(Transform* t)
{
    MergedParts iron({});
    iron.Add(P::Box, {0.56f, 0.6f, 0.66f}, {0.5f, 0.5f, 0.5f}, {0.98f, 0.98f, 0.98f});
    const Color steel{0.3f, 0.32f, 0.36f};
    Edges(iron, steel, 0.1f);
    // The band is 1.03 wide and so reaches 1.015, just past the edge beams at 1.01; at their width
    // the surfaces would coincide.
    iron.Add(P::Box, steel, {0.5f, 0.5f, 0.5f}, {1.03f, 0.12f, 1.03f});
    iron.Build(t, "Chest");
    const Look stud{{0.85f, 0.87f, 0.9f}, 0.1f};
    // The studs have a look of their own, so they are merged apart from the iron parts.
    MergedParts studs(stud);
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f})
            for (float z : {0.0f, 1.0f}) studs.Add(P::Sphere, stud.color, {x, y, z}, {0.16f, 0.16f, 0.16f});
    studs.Build(t, "Studs");
}

void GoldBox(Transform* t)
{
    Part(t, P::Box, {{0.95f, 0.68f, 0.12f}, 0.08f}, {0.5f, 0.5f, 0.5f}, {0.98f, 0.98f, 0.98f});
    const Look edge{{1, 0.9f, 0.45f}, 0.2f};
    MergedParts edges(edge);
    Edges(edges, edge.color, 0.1f);
    edges.Build(t, "Edges");
    // A star-like gem on every side.
    const Look gem{{1, 1, 0.85f}, 1.0f, true};
    // Five gems: the four walls and the top. The face at y 0, on which the box stands, gets none.
    MergedParts gems(gem);
    for (Vector3 side : {Vector3{0.5f, 0.5f, -0.01f}, Vector3{0.5f, 0.5f, 1.01f}, Vector3{-0.01f, 0.5f, 0.5f},
                         Vector3{1.01f, 0.5f, 0.5f}, Vector3{0.5f, 1.01f, 0.5f}})
        gems.Add(P::Sphere, gem.color, side, {0.22f, 0.22f, 0.22f});
    gems.Build(t, "Gems");
    BattleModels::Particles(t, "Sparkle", {0.5f, 0.9f, 0.5f},
                            {.rate = 10, .lifeMin = 0.6f, .lifeMax = 1.0f, .speedMin = 0.3f, .speedMax = 0.6f,
                             .sizeMin = 0.1f, .sizeMax = 0.18f, .endSize = 1, .radius = 0.5f, .cone = 25,
                             .start = {1, 0.97f, 0.7f, 1}, .end = {1, 0.8f, 0.3f, 0}});
}

GameObject* Box(Transform* parent)
{
    GameObject* root = GameObject::Create("ItemBox", parent);
    root->SetLayer(kBoxLayer);
    GameObject* meshParent = GameObject::Create("MeshParent", root->GetTransform());
    std::vector<GameObject*> kinds;
    // The order of the builders becomes the index in _meshes: 0 is the crate, 1 the chest, 2 the
    // gold box. They share one signature, which the list needs to deduce its type.
    for (auto build : {WoodCrate, IronChest, GoldBox}) {
        GameObject* kind = GameObject::Create("Kind", meshParent->GetTransform());
        build(kind->GetTransform());
        // The list is still empty for the first kind alone, so the crate starts visible and the
        // other two hidden. The push must stay after this test.
        kind->SetActive(kinds.empty());
        kinds.push_back(kind);
    }
    GameObject* body = GameObject::Create("Body", root->GetTransform());
    body->SetLayer(kBoxLayer);
    // The collider is centred on its object while the looks span 0 to 1 from the corner, so the
    // body moves half a unit along each axis to cover them.
    body->GetTransform()->SetLocalPosition({0.5f, 0.5f, 0.5f});
    body->AddComponentWith<BoxCollider>([](BoxCollider& b) { b.isStatic = true; });
    body->AddComponent<CommonSensor>();
    // The callback reads the local list by reference, and it comes after the children because it
    // hands them to the box.
    root->AddComponentWith<ItemBox>([&](ItemBox& box) {
        box._enableGroudCheck = false;
        box._meshParent = meshParent;
        for (GameObject* k : kinds) box._meshes.emplace_back(k);
    });
    return root;
}

}  // namespace

void RegisterItemBoxTemplates()
{
    ObjectTemplates::Register("ItemBox", Box);
    ObjectTemplates::Register("ItemBoxManager", [](Transform* parent) {
        GameObject* go = GameObject::Create("ItemBoxManager", parent);
        auto* view = go->AddComponent<engine::net::RoomView>();
        // The view is added first so that its pointer can be captured by value and given to the
        // manager.
        go->AddComponentWith<ItemBoxManager>([view](ItemBoxManager& m) { m._realtimeView = view; });
        return go;
    });
}

}  // namespace game
