// The battle arena as scene data. Collision is a set of static boxes on the battle's layers;
// what is seen is a handful of merged meshes, one per surface, so the whole level draws in
// about ten calls.
#include "game/scenes/BattleArena.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/assets/ArenaTextures.h"
#include "game/assets/MeshBatch.h"
#include "game/battle/GameDef.h"
#include "game/battle/ItemBox.h"
#include "game/hud/UVScroll.h"

namespace game::BattleArena {

namespace {

constexpr int kGround = GameDef::t_layerIndexGround;
constexpr int kGimmick = GameDef::t_layerIndexGimmick;
constexpr int kSafety = GameDef::t_layerIndexSafety;

// The corners of the octagon are cut this far in from the square.
constexpr float kCut = 10;
constexpr float kWallHeight = 1.6f;
constexpr float kTerraceHeight = 2;

struct Surfaces {
    MeshBatch turf{8};
    MeshBatch plaza{4};
    MeshBatch stone{2.5f};
    MeshBatch rock{6};
    MeshBatch trunk{1};
    MeshBatch leaves{2};
    MeshBatch cloud{8};
};

GameObject* Collider(Transform* parent, const char* name, Vector3 centre, Vector3 size, int layer, float yaw = 0,
                     float tiltX = 0)
{
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(layer);
    go->GetTransform()->SetLocalPosition(centre);
    go->GetTransform()->SetLocalEulerAngles({tiltX, yaw, 0});
    go->AddComponentWith<BoxCollider>([&](BoxCollider& b) {
        b.isStatic = true;
        b.size = size;
    });
    return go;
}

// A solid block: collision and the look of one surface.
void Block(Transform* parent, const char* name, MeshBatch& look, Vector3 centre, Vector3 size, int layer, float yaw = 0,
           float tiltX = 0)
{
    Collider(parent, name, centre, size, layer, yaw, tiltX);
    look.AddBox(centre, size, {tiltX, yaw, 0});
}

// drawOrder: floors after what stands on them (the plaza before the turf it lies on).
void Show(Transform* parent, const char* name, const MeshBatch& batch, std::shared_ptr<const Texture> texture, Color tint,
          bool castShadows = true, int drawOrder = 0)
{
    if (batch.Empty()) return;
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = batch.Build();
    r->material = std::make_shared<Material>(tint);
    r->material->mainTexture = std::move(texture);
    r->material->drawOrder = drawOrder;
    r->castShadows = castShadows;
}

// An octagonal slab from y = bottom to y = 0: its sides, and its top around a round hole
// that something opaque covers (the plaza), so that no pixel of the top is drawn twice or
// drawn hidden.
MeshRef OctagonSlab(float half, float cut, float bottom, Vector2 holeCentre, float holeRadius)
{
    const float inner = half - cut;
    const Vector2 corners[] = {{-inner, half}, {inner, half}, {half, inner}, {half, -inner},
                               {inner, -half}, {-inner, -half}, {-half, -inner}, {-half, inner}};
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); };

    // The ring between the octagon and the hole: both rings go round the hole's centre by
    // angle, and each step joins the vertex that comes next on either ring. Few sides keep the
    // triangles few and wide (software GL shades the blocks along a shared edge twice).
    constexpr int kHoleSegments = 16;
    auto turn = [&](Vector2 p) {
        float a = std::atan2(p.y - holeCentre.y, p.x - holeCentre.x);
        return a < 0 ? a + 2 * Mathf::PI : a;
    };
    std::vector<std::pair<float, uint32_t>> outer, hole;
    for (Vector2 c : corners) {
        outer.push_back({turn(c), static_cast<uint32_t>(v.size())});
        v.push_back({{c.x, 0, c.y}, {0, 1, 0}, {}});
    }
    for (int i = 0; i < kHoleSegments; ++i) {
        const float a = i * 2 * Mathf::PI / kHoleSegments;
        const Vector2 p = holeCentre + Vector2{std::cos(a), std::sin(a)} * holeRadius;
        hole.push_back({a, static_cast<uint32_t>(v.size())});
        v.push_back({{p.x, 0, p.y}, {0, 1, 0}, {}});
    }
    std::sort(outer.begin(), outer.end());
    // Both rings start at the octagon's first corner by angle and end there a turn later.
    const float start = outer[0].first;
    for (auto& h : hole) h.first = std::fmod(h.first - start + 4 * Mathf::PI, 2 * Mathf::PI);
    for (auto& o : outer) o.first -= start;
    std::sort(hole.begin(), hole.end());
    outer.push_back({2 * Mathf::PI, outer[0].second});
    hole.push_back({hole[0].first + 2 * Mathf::PI, hole[0].second});
    for (size_t o = 0, h = 0; o + 1 < outer.size() || h + 1 < hole.size();) {
        if (h + 1 == hole.size() || (o + 1 < outer.size() && outer[o + 1].first < hole[h + 1].first)) {
            triangle(outer[o].second, outer[o + 1].second, hole[h].second);
            ++o;
        } else {
            triangle(outer[o].second, hole[h].second, hole[h + 1].second);
            ++h;
        }
    }

    for (int i = 0; i < 8; ++i) {
        const Vector2 a = corners[i], b = corners[(i + 1) % 8];
        const Vector3 out = Vector3{b.y - a.y, 0, a.x - b.x}.Normalized();
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (Vector3 p : {Vector3{a.x, 0, a.y}, Vector3{b.x, 0, b.y}, Vector3{b.x, bottom, b.y}, Vector3{a.x, bottom, a.y}})
            v.push_back({p, out, {}});
        triangle(base, base + 1, base + 2);
        triangle(base, base + 2, base + 3);
    }
    FaceOut(v, idx);
    return std::make_shared<const Mesh>(std::move(v), std::move(idx));
}

// A flat disc of unit diameter at y = 0 with its rim down to y = -1, cut like the cylinder
// primitive (the same corners), its top in wide triangles: every other corner is cut off, then
// every other of the rest, and so on. A fan from the centre would give every triangle a long
// edge, and software GL shades the blocks along a shared edge twice.
MeshRef FlatDisc(int segments)
{
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    std::vector<uint32_t> ring;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * Mathf::PI * s / segments;
        ring.push_back(static_cast<uint32_t>(v.size()));
        v.push_back({{0.5f * std::cos(a), 0, 0.5f * std::sin(a)}, {0, 1, 0}, {}});
    }
    while (ring.size() >= 3) {
        std::vector<uint32_t> kept;
        for (size_t i = 0; i < ring.size(); i += 2) {
            kept.push_back(ring[i]);
            if (i + 1 < ring.size()) idx.insert(idx.end(), {ring[i], ring[i + 1], ring[(i + 2) % ring.size()]});
        }
        if (ring.size() == 3) break;
        ring = std::move(kept);
    }
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * Mathf::PI * s / segments, a1 = 2 * Mathf::PI * (s + 1) / segments;
        const Vector3 n{std::cos((a0 + a1) * 0.5f), 0, std::sin((a0 + a1) * 0.5f)};
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (Vector3 p : {Vector3{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, Vector3{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)},
                          Vector3{0.5f * std::cos(a1), -1, 0.5f * std::sin(a1)}, Vector3{0.5f * std::cos(a0), -1, 0.5f * std::sin(a0)}})
            v.push_back({p, n, {}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    FaceOut(v, idx);
    return std::make_shared<const Mesh>(std::move(v), std::move(idx));
}

// The island's floor: an octagon, solid as two crossing slabs and four diamonds at the corners.
void Floor(Transform* root, Surfaces& s)
{
    const float h = t_halfSize, inner = h - kCut;
    Collider(root, "FloorEastWest", {0, -0.5f, 0}, {2 * h, 1, 2 * inner}, kGround);
    Collider(root, "FloorNorthSouth", {0, -0.5f, 0}, {2 * inner, 1, 2 * h}, kGround);
    const float side = kCut * std::sqrt(2.0f);
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) Collider(root, "FloorCorner", {sx * inner, -0.5f, sz * inner}, {side, 1, side}, kGround, 45);
    // The plaza's flagstones are a 48-sided disc; the turf's hole (16 sides) lies inside it.
    const Vector2 plazaCentre{-0.5f, -0.5f};
    const float plazaRadius = 8;
    s.turf.Add(*OctagonSlab(h, kCut, -1, plazaCentre, plazaRadius - 0.1f), {}, Quaternion::Identity(), Vector3::One());
    // The cliff under the island narrows downwards (seen, not solid: a fallen tank falls on).
    float shrink = 0.6f, y = -1, depth = 2.5f;
    for (int level = 0; level < 5; ++level) {
        const float hh = h - shrink, ii = inner - shrink * 0.6f, sd = std::max(2.0f, kCut - shrink * 0.4f) * std::sqrt(2.0f);
        const float cy = y - depth * 0.5f;
        s.rock.AddCoveredBox({0, cy, 0}, {2 * hh, depth, 2 * ii});
        s.rock.AddCoveredBox({0, cy, 0}, {2 * ii, depth, 2 * hh});
        for (int sx : {-1, 1})
            for (int sz : {-1, 1}) s.rock.AddCoveredBox({sx * ii, cy, sz * ii}, {sd, depth, sd}, {0, 45, 0});
        y -= depth;
        shrink += 2 + level * 2.2f;
        depth += 1;
    }
    // The plaza around the spawn: flagstones laid on the turf.
    s.plaza.Add(*FlatDisc(48), {plazaCentre.x, 0.015f, plazaCentre.y}, Quaternion::Identity(),
                {2 * plazaRadius, 0.02f, 2 * plazaRadius});
}

// Low walls on most edges; the east edge and the south-west corner are open.
void Walls(Transform* root, Surfaces& s)
{
    const float h = t_halfSize, inner = h - kCut, y = kWallHeight * 0.5f, t = 1;
    Block(root, "WallNorth", s.stone, {0, y, h - t * 0.5f}, {2 * inner + 1, kWallHeight, t}, kGround);
    Block(root, "WallSouth", s.stone, {0, y, -h + t * 0.5f}, {2 * inner + 1, kWallHeight, t}, kGround);
    Block(root, "WallWest", s.stone, {-h + t * 0.5f, y, 0}, {t, kWallHeight, 2 * inner + 1}, kGround);
    const float diag = kCut * std::sqrt(2.0f) + 0.8f, off = inner + kCut * 0.5f - 0.35f;
    // A yaw of 45 degrees turns a wall's length from +x towards -z.
    Block(root, "WallNorthWest", s.stone, {-off, y, off}, {diag, kWallHeight, t}, kGround, -45);
    Block(root, "WallNorthEast", s.stone, {off, y, off}, {diag, kWallHeight, t}, kGround, 45);
    Block(root, "WallSouthEast", s.stone, {off, y, -off}, {diag, kWallHeight, t}, kGround, -45);
    // Posts at the ends of the open stretches mark where the wall stops.
    for (Vector3 p : {Vector3{h - 0.6f, 1, inner}, Vector3{h - 0.6f, 1, -inner}, Vector3{-inner, 1, -h + 0.6f},
                      Vector3{-h + 0.6f, 1, -inner}})
        Block(root, "WallPost", s.stone, p, {1.4f, 2, 1.4f}, kGround);
}

// Two raised terraces, each with a ramp down towards the middle.
void Terraces(Transform* root, Surfaces& s)
{
    struct Terrace {
        Vector3 centre;
        float rampDir;  // +1: the ramp runs down towards +z
    };
    const float size = 12, rampLen = 7;
    const float slope = std::atan2(kTerraceHeight, rampLen) * Mathf::Rad2Deg;
    for (const Terrace& t : {Terrace{{-19, 0, 17}, -1}, Terrace{{18, 0, -18}, 1}}) {
        Block(root, "Terrace", s.stone, {t.centre.x, kTerraceHeight * 0.5f - 0.05f, t.centre.z},
              {size, kTerraceHeight - 0.1f, size}, kGround);
        // Turf on top, a little proud of the stone rim.
        s.turf.AddBox({t.centre.x, kTerraceHeight - 0.05f, t.centre.z}, {size - 0.6f, 0.12f, size - 0.6f});
        Collider(root, "TerraceTop", {t.centre.x, kTerraceHeight - 0.05f, t.centre.z}, {size, 0.1f, size}, kGround);
        // The ramp's upper face meets the terrace edge and the floor.
        const float len = std::sqrt(rampLen * rampLen + kTerraceHeight * kTerraceHeight), thick = 0.4f;
        const float edge = t.centre.z + t.rampDir * size * 0.5f;
        const float midZ = edge + t.rampDir * rampLen * 0.5f;
        // Lowered by half its thickness along its own up direction.
        const float a = slope * Mathf::Deg2Rad;
        Vector3 centre{t.centre.x + 2.5f, kTerraceHeight * 0.5f - std::cos(a) * thick * 0.5f,
                       midZ - t.rampDir * std::sin(a) * thick * 0.5f};
        Block(root, "Ramp", s.stone, centre, {4, thick, len}, kGround, 0, t.rampDir * slope);
    }
}

// Pillars and low cover walls: shots stop at them, tanks drive round them.
void Gimmicks(Transform* root, Surfaces& s)
{
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) Block(root, "Pillar", s.stone, {sx * 11.0f - 0.5f, 1.5f, sz * 11.0f - 0.5f}, {1.6f, 3, 1.6f}, kGimmick);
    Block(root, "CoverNorth", s.stone, {-0.5f, 0.6f, 15}, {7, 1.2f, 1}, kGimmick);
    Block(root, "CoverSouth", s.stone, {-0.5f, 0.6f, -16}, {7, 1.2f, 1}, kGimmick);
    Block(root, "CoverEast", s.stone, {16, 0.6f, 5}, {1, 1.2f, 6}, kGimmick, 20);
    Block(root, "CoverWest", s.stone, {-17, 0.6f, -6}, {1, 1.2f, 6}, kGimmick, 20);
    // Trees along the walls: a trunk to hit, a crown to see.
    const Vector3 trees[] = {{-28, 0, 4}, {-28, 0, -9}, {8, 0, 28}, {-6, 0, 28}, {-10, 0, -28}, {12, 0, -28}, {24, 0, 16}};
    for (Vector3 p : trees) {
        Collider(root, "Tree", {p.x, 1.2f, p.z}, {0.8f, 2.4f, 0.8f}, kGimmick);
        s.trunk.Add(*Primitives::Cylinder(10), {p.x, 1.2f, p.z}, Quaternion::Identity(), {0.55f, 1.2f, 0.55f});
        s.leaves.Add(*Primitives::Sphere(14, 10), {p.x, 3.1f, p.z}, Quaternion::Euler(0, p.x * 7, 0), {3.2f, 2.6f, 3.2f});
        s.leaves.Add(*Primitives::Sphere(12, 8), {p.x + 0.8f, 4.1f, p.z - 0.4f}, Quaternion::Identity(), {1.9f, 1.6f, 1.9f});
    }
}

// A sky all round and clouds drifting below and beyond the island.
void Sky(Transform* root, Surfaces& s)
{
    GameObject* sky = GameObject::Create("Sky", root);
    auto* r = sky->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Sphere(32, 16);
    r->material = std::make_shared<Material>();
    r->material->mainTexture = ArenaTextures::Sky();
    r->material->lit = false;
    // Behind everything: drawn last of the solid surfaces, only where nothing else is.
    r->material->drawOrder = 4;
    r->castShadows = r->receiveShadows = false;
    // Mirrored, so that it shows its inside.
    sky->GetTransform()->SetLocalScale({-800, 800, 800});
    const Vector3 clouds[] = {{-70, -14, 40}, {60, -18, 70}, {90, -10, -30}, {-40, -22, -80}, {20, -26, -110},
                              {-110, -8, -10}, {120, 6, 90}, {-90, 12, 110}, {10, -30, 60}};
    int i = 0;
    for (Vector3 c : clouds) {
        const float k = 1 + (i++ % 3) * 0.35f;
        s.cloud.Add(*Primitives::Sphere(16, 10), c, Quaternion::Identity(), Vector3{30, 7, 18} * k);
        s.cloud.Add(*Primitives::Sphere(16, 10), c + Vector3{12, 3, 4} * k, Quaternion::Identity(), Vector3{20, 8, 14} * k);
        s.cloud.Add(*Primitives::Sphere(16, 10), c + Vector3{-11, 2, -3} * k, Quaternion::Identity(), Vector3{18, 6, 12} * k);
    }
}

// Double-sided barrier walls around the safe zone, and a glow on its floor, in one tint.
GameObject* SafeZoneLook(Transform* root, const char* name, Color tint, float scroll)
{
    GameObject* go = GameObject::Create(name, root);
    MeshBatch walls;
    const float lo = t_safeZoneMin, hi = t_safeZoneMax, mid = (lo + hi) * 0.5f, w = hi - lo, hgt = 1.4f;
    const auto quad = Primitives::Quad();
    for (int side = 0; side < 4; ++side) {
        const float yaw = side * 90.0f;
        const Quaternion q = Quaternion::Euler(0, yaw, 0);
        const Vector3 out = q * Vector3{0, 0, -1};
        const Vector3 c = Vector3{mid, hgt * 0.5f, mid} + out * (w * 0.5f);
        walls.AddOwnUv(*quad, c, q, {w, hgt, 1}, {w * 0.25f, 1});
        walls.AddOwnUv(*quad, c, Quaternion::Euler(0, yaw + 180, 0), {w, hgt, 1}, {w * 0.25f, 1});
    }
    auto* r = GameObject::Create("Barrier", go->GetTransform())->AddComponent<MeshRenderer>();
    r->mesh = walls.Build();
    r->material = std::make_shared<Material>(tint);
    r->material->mainTexture = ArenaTextures::Barrier();
    r->material->lit = false;
    r->material->transparent = true;
    r->castShadows = r->receiveShadows = false;
    r->GetGameObject()->AddComponentWith<UVScroll>([&](UVScroll& u) { u._scrollSpeed = {scroll, 0}; });

    auto* glow = MeshRenderer::CreatePrimitive(PrimitiveType::Box, {tint.r, tint.g, tint.b, 0.22f}, go->GetTransform());
    glow->GetGameObject()->SetName("Glow");
    glow->GetTransform()->SetLocalPosition({mid, 0.02f, mid});
    glow->GetTransform()->SetLocalScale({w, 0.02f, w});
    glow->material->lit = false;
    glow->material->transparent = true;
    glow->castShadows = glow->receiveShadows = false;
    return go;
}

void SafeZone(Transform* root, Parts& parts)
{
    parts.safezoneBlue = SafeZoneLook(root, "SafeZoneBlue", {0.35f, 0.7f, 1, 0.55f}, 0.25f);
    parts.safezoneRed = SafeZoneLook(root, "SafeZoneRed", {1, 0.28f, 0.22f, 0.75f}, -0.6f);
    parts.safezoneRed->SetActive(false);
    const float mid = (t_safeZoneMin + t_safeZoneMax) * 0.5f, w = t_safeZoneMax - t_safeZoneMin;
    GameObject* col = Collider(root, "SafeZoneCollider", {mid, t_safeZoneHeight * 0.5f, mid}, {w, t_safeZoneHeight, w}, kSafety);
    parts.safezoneCol = col->GetComponent<BoxCollider>();
    parts.safezoneCol->isTrigger = true;
}

// The boxes stand at fixed places (their ids are their order here); the terraces hold the
// richer ones.
void ItemBoxes(Transform* root, Parts& parts)
{
    using Odds = ItemBox::eBoxRespawnProbabilityType;
    struct Place {
        Vector3 corner;
        Odds odds;
        float respawn;
    };
    const Place places[] = {
        {{-21, kTerraceHeight, 19}, Odds::High, 90},    {{-17, kTerraceHeight, 14}, Odds::MiddleHigh, 75},
        {{16, kTerraceHeight, -20}, Odds::High, 90},    {{20, kTerraceHeight, -15}, Odds::MiddleHigh, 75},
        {{-12, 0, 8}, Odds::Normal, 45},                {{8, 0, -14}, Odds::Normal, 45},
        {{12, 0, 9}, Odds::MiddleHigh, 60},             {{-14, 0, -12}, Odds::MiddleHigh, 60},
        {{-1, 0, 22}, Odds::Normal, 45},                {{26, 0, 2}, Odds::Normal, 45},
    };
    GameObject* parent = GameObject::Create(t_itemBoxParentName, root);
    parts.itemBoxes = parent;
    const float scale = 1.3f;
    int id = 0;
    for (const Place& p : places) {
        GameObject* box = ObjectTemplates::Exists("ItemBox") ? ObjectTemplates::Instantiate("ItemBox", parent->GetTransform())
                                                             : GameObject::Create("ItemBox", parent->GetTransform());
        box->SetName("ItemBox" + std::to_string(id++));
        box->GetTransform()->SetLocalPosition(p.corner);
        box->GetTransform()->SetLocalScale({scale, scale, scale});
        if (auto* b = box->GetComponent<ItemBox>()) {
            b->_boxRespawnProbabilityType = p.odds;
            b->_respawnTime = p.respawn;
        }
    }
}

}  // namespace

Parts Build()
{
    GameDef::DefineLayers();
    Parts parts;
    GameObject* arena = GameObject::Create("Arena");
    Transform* root = arena->GetTransform();
    Surfaces s;
    Floor(root, s);
    Walls(root, s);
    Terraces(root, s);
    Gimmicks(root, s);
    Sky(root, s);
    Show(root, "Turf", s.turf, ArenaTextures::Turf(), Color::White(), false, 2);
    Show(root, "Plaza", s.plaza, ArenaTextures::Plaza(), Color::White(), false, 1);
    Show(root, "Stone", s.stone, ArenaTextures::Stone(), Color::White());
    Show(root, "Rock", s.rock, ArenaTextures::Rock(), Color::White(), false, 2);
    Show(root, "Trunks", s.trunk, nullptr, {0.5f, 0.33f, 0.2f, 1});
    Show(root, "Leaves", s.leaves, nullptr, {0.3f, 0.62f, 0.28f, 1});
    Show(root, "Clouds", s.cloud, nullptr, {0.92f, 0.94f, 0.97f, 1}, false);
    // Clouds glow a little of their own, so that their shaded side stays white; they lie far
    // outside the shadow map, so they skip its lookup. Mostly the island hides them: they draw
    // after it, just before the sky.
    if (Transform* clouds = root->Find("Clouds")) {
        auto* r = clouds->GetGameObject()->GetComponent<MeshRenderer>();
        r->material->emission = {0.4f, 0.42f, 0.45f, 1};
        r->material->drawOrder = 3;
        r->receiveShadows = false;
    }
    SafeZone(root, parts);
    ItemBoxes(root, parts);

    GameObject* sun = GameObject::Create("Directional Light");
    auto* light = sun->AddComponent<Light>();
    light->color = {1, 0.96f, 0.88f, 1};
    light->intensity = 1.05f;
    light->shadowStrength = 0.65f;
    sun->GetTransform()->SetEulerAngles({52, -38, 0});
    RenderSettings::Current().ambientLight = {0.46f, 0.5f, 0.58f, 1};
    return parts;
}

}  // namespace game::BattleArena
