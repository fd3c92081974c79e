// The arena's shape as tanks meet it: ground under the whole spawn square, walls, open edges
// to fall from, everything far inside the packed transform's range, and the box places.
#include <gtest/gtest.h>

#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/platform/ClientEngine.h"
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
