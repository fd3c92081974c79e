// The arena's shape as tanks meet it: ground under the whole spawn square, walls, open edges
// to fall from, everything far inside the packed transform's range, and the box places.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/platform/ClientEngine.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/GameDef.h"
#include "game/battle/ItemBox.h"
#include "game/scenes/BattleArena.h"
#include "game/scenes/GameScenes.h"

using namespace game;

namespace {

struct Arena : ::testing::Test {
    ClientEngine engine;
    BattleArena::Parts parts;
    void SetUp() override
    {
        RegisterGameScenes();
        parts = BattleArena::Build();
        GameObject::Create("GameDef")->AddComponent<GameDef>();
        engine.Step(1.0f / 30);
        Physics::SyncTransforms();
    }
    // What a probe dropped from high above (x, z) lands on, on the layers that count as ground.
    static bool GroundAt(float x, float z, RaycastHit& hit)
    {
        return Physics::SphereCast({x, 20, z}, 0.2f, {0, -1, 0}, hit, 40, GameDef::GetGroundTreatedLayerMask(),
                                   QueryTriggerInteraction::Ignore);
    }
};

}  // namespace

TEST_F(Arena, GroundUnderTheSpawnWallsAndOpenEdges)
{
    RaycastHit hit;
    for (int x = -3; x <= 2; ++x)
        for (int z = -3; z <= 2; ++z) {
            ASSERT_TRUE(GroundAt(float(x), float(z), hit)) << x << "," << z;
            EXPECT_NEAR(hit.point.y, 0, 0.01f) << "spawns stand on the floor at height 0";
        }
    // The terraces stand two units high.
    ASSERT_TRUE(GroundAt(-19, 17, hit));
    EXPECT_NEAR(hit.point.y, 2, 0.05f);

    // Beyond the open east edge and the open south-west corner nothing holds a tank up; the
    // walled north is blocked by a wall on the ground layer.
    EXPECT_FALSE(GroundAt(BattleArena::t_halfSize + 1, 0, hit));
    EXPECT_FALSE(GroundAt(-28.5f, -28.5f, hit));
    ASSERT_TRUE(GroundAt(0, BattleArena::t_halfSize - 0.5f, hit));
    EXPECT_GT(hit.point.y, 1) << "a wall stands on the north edge";
    EXPECT_TRUE(GroundAt(20, 20, hit)) << "inside the cut corner there is floor";

    // Everything that collides lies far inside +-327 units.
    for (Collider* c : engine.FindObjectsOfType<Collider>()) {
        Vector3 p = c->GetTransform()->Position();
        EXPECT_LT(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 60.0f) << c->GetGameObject()->Name();
    }
}

TEST_F(Arena, TenBoxPlacesUnderOneParentAndTheSafeZoneOnItsLayer)
{
    ASSERT_NE(parts.itemBoxes, nullptr);
    EXPECT_EQ(parts.itemBoxes->Name(), BattleArena::t_itemBoxParentName);
    int boxes = 0;
    for (Transform* t : parts.itemBoxes->GetTransform()->Children()) {
        auto* box = t->GetGameObject()->GetComponent<ItemBox>();
        ASSERT_NE(box, nullptr);
        ++boxes;
        // A box's origin is its corner: it stands on the ground below it.
        RaycastHit hit;
        Vector3 centre = box->GetGroundCenter();
        t->GetGameObject()->SetActive(false);
        Physics::SyncTransforms();
        ASSERT_TRUE(GroundAt(centre.x, centre.z, hit)) << t->GetGameObject()->Name();
        EXPECT_NEAR(hit.point.y, t->Position().y, 0.06f) << t->GetGameObject()->Name();
        t->GetGameObject()->SetActive(true);
    }
    EXPECT_EQ(boxes, 10);
    ASSERT_NE(parts.safezoneCol, nullptr);
    EXPECT_EQ(parts.safezoneCol->GetGameObject()->Layer(), LayerMask::NameToLayer(GameDef::t_layerSafety));
    EXPECT_TRUE(parts.safezoneCol->isTrigger);
    EXPECT_FALSE(parts.safezoneRed->ActiveSelf());
}

// Seen from above, each point of the floor shows one surface: the turf's top has a hole where
// the plaza lies on it, and no part of either is laid twice (on software GL a hidden or doubled
// layer of the floor costs as much as a visible one).
TEST_F(Arena, EachPointOfTheFloorIsCoveredOnceByTurfOrPlaza)
{
    // The upward faces of a named surface at height y, as triangles in x and z.
    auto tops = [&](const char* name, float y) {
        std::vector<std::array<Vector2, 3>> tris;
        for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
            if (r->GetGameObject()->Name() != name) continue;
            const auto& v = r->mesh->Vertices();
            const auto& ix = r->mesh->Indices();
            for (size_t i = 0; i + 2 < ix.size(); i += 3) {
                const MeshVertex &a = v[ix[i]], &b = v[ix[i + 1]], &c = v[ix[i + 2]];
                if (a.normal.y < 0.9f || std::fabs(a.position.y - y) > 0.02f || std::fabs(b.position.y - y) > 0.02f ||
                    std::fabs(c.position.y - y) > 0.02f)
                    continue;
                tris.push_back({Vector2{a.position.x, a.position.z}, {b.position.x, b.position.z}, {c.position.x, c.position.z}});
            }
        }
        return tris;
    };
    auto count = [](const std::vector<std::array<Vector2, 3>>& tris, Vector2 p) {
        int n = 0;
        for (const auto& t : tris) {
            float d[3];
            for (int k = 0; k < 3; ++k) {
                const Vector2 a = t[k], b = t[(k + 1) % 3];
                d[k] = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            }
            n += (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
        }
        return n;
    };
    const auto turf = tops("Turf", 0), plaza = tops("Plaza", 0.01f);
    ASSERT_FALSE(turf.empty());
    ASSERT_FALSE(plaza.empty());
    const float h = BattleArena::t_halfSize;
    int checked = 0;
    for (float x = -h + 0.37f; x < h; x += 0.71f)
        for (float z = -h + 0.29f; z < h; z += 0.67f) {
            if (std::fabs(x) + std::fabs(z) > 2 * h - 10.3f) continue;  // the cut corners
            const float fromPlaza = Vector2{x + 0.5f, z + 0.5f}.Magnitude();
            if (std::fabs(fromPlaza - 8) < 0.3f) continue;  // the plaza's rim, over the hole's edge
            const int want = fromPlaza < 8 ? 0 : 1;
            ASSERT_EQ(count(turf, {x, z}), want) << "turf at " << x << "," << z;
            ASSERT_EQ(count(plaza, {x, z}), 1 - want) << "plaza at " << x << "," << z;
            ++checked;
        }
    EXPECT_GT(checked, 5000);
}
