#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/IngameObject.h"
#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/GameScenes.h"

using namespace game;

namespace {

// Expected gravity is computed from this same step, so the engine must be run with it and not with
// another frame time.
constexpr float kStep = 0.02f;

// Opens the fields and records the routed contacts.
struct Probe : IngameObject {
    using IngameObject::_angleY;
    using IngameObject::_baseParam;
    using IngameObject::_isGround;
    using IngameObject::_lastRaycastPosY;
    using IngameObject::_moveY;
    using IngameObject::_position;
    using IngameObject::_raycaseHit;
    using IngameObject::_skipGroudCheckOneFrame;
    using IngameObject::_syncTargetAngleY;
    using IngameObject::_syncTargetPosition;

    // Entries are "event name" in the order of arrival. Comparing the whole list therefore also
    // shows that nothing else was reported, while Count ignores the rest.
    std::vector<std::string> calls;
    void Note(const char* what, const std::string& name) { calls.push_back(std::string(what) + " " + name); }
    void OnTriggerEnterWall(Collider& c) override { Note("enterWall", c.GetGameObject()->Name()); }
    void OnTriggerExitWall(Collider& c) override { Note("exitWall", c.GetGameObject()->Name()); }
    void OnTriggerEnterSafety(Collider& c) override { Note("enterSafety", c.GetGameObject()->Name()); }
    void OnTriggerExitSafety(Collider& c) override { Note("exitSafety", c.GetGameObject()->Name()); }
    void OnTriggerEnterInGameObject(IngameObject& o) override { Note("enterObject", o.GetGameObject()->Name()); }
    void OnTriggerExitInGameObject(IngameObject& o) override { Note("exitObject", o.GetGameObject()->Name()); }
    int Count(const std::string& what) const
    {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of equal entries.
        for (auto& c : calls) n += c == what;
        return n;
    }
};

class IngameObjectTest : public ::testing::Test {
protected:
    // The engine member is declared further down but is already built when this body runs, so the
    // scene can be loaded here. Registering comes first because the load asks for the scene by
    // name.
    IngameObjectTest()
    {
        RegisterGameScenes();
        EXPECT_TRUE(engine.LoadSceneNow(kArenaTestSceneName));
    }
    Engine engine;

    Probe* Plain(const std::string& name, Vector3 pos)
    {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        return go->AddComponent<Probe>();
    }
    // A tank-like object: a controller with its feet at the origin and a sensor child.
    Probe* Walker(const std::string& name, Vector3 feet)
    {
        GameObject* go = GameObject::Create(name);
        // The object is put together while inactive and switched on last, so that controller,
        // sensor and probe are all in place when it goes live.
        go->SetActive(false);
        go->SetLayer(GameDef::t_layerIndexPlayer);
        go->GetTransform()->SetPosition(feet);
        auto* cc = go->AddComponentWith<CharacterController>([](CharacterController& c) {
            // A height of 1 around y 0.5 with radius 0.5 fills y 0 to 1, which puts the feet at
            // the object's origin.
            c.center = {0, 0.5f, 0};
            c.height = 1;
            c.radius = 0.5f;
        });
        GameObject* sensor = GameObject::Create("Sensor", go->GetTransform());
        sensor->SetLayer(GameDef::t_layerIndexPlayer);
        sensor->GetTransform()->SetLocalPosition({0, 0.5f, 0});
        // Radius 0.6 around the same middle reaches 0.1 past the controller on each side. It thus
        // dips to y -0.1 and touches the floor the tank stands on.
        sensor->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.radius = 0.6f; s.isTrigger = true; });
        sensor->AddComponent<CommonSensor>();
        auto* p = go->AddComponentWith<Probe>([&](Probe& p) { p._characterController = cc; });
        // An object that isn't marked as this device's own loses its controller on its first step,
        // as the Replica test shows, so this has to come before activation.
        p->SetIsMine(true);
        go->SetActive(true);
        return p;
    }
    void Steps(int n) { engine.RunFrames(n, kStep); }
};

TEST_F(IngameObjectTest, JumpSkipsGravityForOneStepThenFalls)
{
    Probe* p = Plain("Box", {0, 0, 0});
    // Resting, the probe runs only on the steps that went down: grounded every other step.
    for (int i = 0; i < 6 && !p->IsGround(); ++i) Steps(1);
    ASSERT_TRUE(p->IsGround());
    float y0 = p->GetTransform()->Position().y;
    // The grounded flag is cleared by the call itself, before a step has run.
    p->SetJump(0.3f);
    EXPECT_FALSE(p->IsGround());
    // The first step rises by the full 0.3 with no gravity taken off, and uses up the skip flag.
    Steps(1);
    EXPECT_FLOAT_EQ(p->_moveY, 0.3f);
    EXPECT_FALSE(p->_skipGroudCheckOneFrame);
    EXPECT_NEAR(p->GetTransform()->Position().y, y0 + 0.3f, 1e-5f);
    // The move is made with the lift from before gravity is subtracted. The second step so rises a
    // full 0.3 again, 0.6 in all, although _moveY already shows the loss. The value is a distance
    // per step, not a speed per second.
    Steps(1);
    EXPECT_NEAR(p->_moveY, 0.3f - IngameObject::t_gravity * kStep, 1e-6f);
    EXPECT_NEAR(p->GetTransform()->Position().y, y0 + 0.6f, 1e-5f);
    EXPECT_FALSE(p->IsGround());  // rising
}

TEST_F(IngameObjectTest, DisabledGroundCheckNeverFalls)
{
    Probe* p = Plain("Floating", {0, 5, 0});
    // With the check off gravity isn't applied either, which is why the height can be compared
    // exactly after 30 steps.
    p->_enableGroudCheck = false;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        EXPECT_EQ(p->_moveY, 0.0f);
    }
    EXPECT_EQ(p->GetTransform()->Position().y, 5.0f);
}

TEST_F(IngameObjectTest, RisingObjectsNeverProbeAndFallingOnesLand)
{
    Probe* p = Plain("Riser", {0, 0.05f, 0});  // the floor is well inside the probe's reach
    Steps(1);
    for (int i = 0; i < 5; ++i) {
        // The lift is written anew before each step, since gravity would otherwise wear it down
        // and turn the rise into a fall.
        p->_moveY = 0.05f;
        Steps(1);
        EXPECT_FALSE(p->IsGround());
        // The floor is within reach, so an empty hit means that no probe was made, not that one
        // missed.
        EXPECT_FALSE(p->_raycaseHit.collider);
    }
    // Left to gravity: the per-step drop grows by t_gravity x step time until it lands.
    std::vector<float> ys{p->GetTransform()->Position().y};
    // The limit of 60 steps keeps a fall that never lands from hanging the test; the assert after
    // the loop tells the two endings apart.
    for (int i = 0; i < 60 && !p->IsGround(); ++i) {
        Steps(1);
        ys.push_back(p->GetTransform()->Position().y);
    }
    ASSERT_TRUE(p->IsGround());
    // Each check needs three heights and the landing step is left out, so five samples are the
    // fewest that give two checks (i = 2 and 3).
    ASSERT_GT(ys.size(), 4u);
    // The difference of two neighbouring drops is the change in fall per step. The last sample is
    // skipped because the floor cuts that drop short.
    for (size_t i = 2; i + 1 < ys.size(); ++i)
        EXPECT_NEAR((ys[i] - ys[i - 1]) - (ys[i - 1] - ys[i - 2]), -IngameObject::t_gravity * kStep, 1e-4f) << i;
    EXPECT_EQ(p->_raycaseHit.collider->GetGameObject()->Name(), "Floor");
    EXPECT_EQ(p->_moveY, 0.0f);
}

TEST_F(IngameObjectTest, ControllerWalkedOffThePlatformFallsAndLandsOnTheFloor)
{
    GameObject* platform = nullptr;
    for (Transform* t : engine.RootObjects()[1]->GetTransform()->Children())
        if (t->GetGameObject()->Name() == "Platform") platform = t->GetGameObject();
    ASSERT_NE(platform, nullptr);
    // The platform's upper face lies 1 above its position; the fall is measured from there.
    Vector3 top = platform->GetTransform()->Position() + Vector3{0, 1, 0};
    Probe* p = Walker("Tank", top + Vector3{1, 0.01f, 0});
    std::vector<float> ys;
    bool left = false;
    for (int i = 0; i < 200; ++i) {
        // Walking is done by moving the wanted position; the controller follows it in the step. At
        // 0.08 per step of 0.02 seconds that is 4 units a second.
        p->_position.x += 0.08f;
        Steps(1);
        float y = p->GetTransform()->Position().y;
        // The margin of 0.05 keeps small height changes on the platform from counting as having
        // left it. Heights are recorded from this step on, so the walk before it doesn't enter the
        // gravity check.
        if (y < top.y - 0.05f) left = true;
        if (left) ys.push_back(y);
        if (left && p->IsGround()) break;
    }
    // The loop can also end by using up its 200 steps, so both conditions are asserted again here.
    ASSERT_TRUE(left);
    ASSERT_TRUE(p->IsGround());
    EXPECT_NEAR(p->GetTransform()->Position().y, 0.0f, 0.03f);
    EXPECT_EQ(p->_raycaseHit.collider->GetGameObject()->Name(), "Floor");
    // In free fall (all but the landing step) the drop grows by t_gravity x step time.
    ASSERT_GT(ys.size(), 6u);
    for (size_t i = 2; i + 1 < ys.size(); ++i)
        EXPECT_NEAR((ys[i] - ys[i - 1]) - (ys[i - 1] - ys[i - 2]), -IngameObject::t_gravity * kStep, 2e-3f) << i;
}

TEST_F(IngameObjectTest, ObjectsOfOthersLoseTheirControllerAndBodyGoesKinematic)
{
    GameObject* go = GameObject::Create("Replica");
    auto* cc = go->AddComponent<CharacterController>();
    auto* rb = go->AddComponent<Rigidbody>();
    // This object is never marked as the device's own, which is what makes the first step strip
    // it.
    auto* p = go->AddComponentWith<Probe>([&](Probe& p) {
        p._characterController = cc;
        p._rigidbody = rb;
    });
    Steps(1);
    // Both the stored reference and the component on the object have to be gone; the body stays,
    // but kinematic.
    EXPECT_FALSE(p->_characterController);
    EXPECT_EQ(go->GetComponent<CharacterController>(), nullptr);
    EXPECT_TRUE(rb->isKinematic);
}

TEST_F(IngameObjectTest, HeadingsFromVectors)
{
    Probe* p = Plain("Turner", {0, 0, 0});
    struct Case {
        Vector3 v;
        float heading;
    } cases[] = {{{1, 0, 0}, 90}, {{-1, 0, 0}, 270}, {{0, 0, -1}, 180}, {{0, 5, 0}, 0}, {{1, 3, 1}, 45}, {{-1, 0, -1}, 225}};
    // Headings are degrees from +z towards +x, in 0 to 360, so -x gives 270 and not -90. Height is
    // ignored: {1, 3, 1} turns to 45 just as {1, 0, 1} would, and straight up gives 0.
    for (const Case& c : cases) {
        // No case expects -1, so a call that leaves the heading alone can't pass by chance.
        p->_angleY = -1;
        p->RotateFromVec(c.v);
        EXPECT_NEAR(p->_angleY, c.heading, 1e-3f) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
    p->_angleY = 33;
    // A vector of zero length has no direction and keeps the old heading, unlike the straight-up
    // vector, which resets it to 0.
    p->RotateFromVec(Vector3::Zero());
    EXPECT_EQ(p->_angleY, 33.0f);
    Steps(1);
    EXPECT_NEAR(p->GetTransform()->EulerAngles().y, 33.0f, 1e-3f);
}

TEST_F(IngameObjectTest, ReceivedTransformOnlySetsTargetsAndTeleportMovesAtOnce)
{
    Probe* p = Plain("Replica", {1, 0, 1});
    TransformParamSerializer s;
    // These values come through the packing unchanged, so the checks below can compare exactly.
    s.Serialize(Vector3{2.5f, 0, -3}, 45);
    p->RPCUpdateTransform(s._data);
    EXPECT_EQ(p->_syncTargetPosition, (Vector3{2.5f, 0, -3}));
    EXPECT_EQ(p->GetLastSyncPosition(), (Vector3{2.5f, 0, -3}));
    EXPECT_EQ(p->_syncTargetAngleY, 45.0f);
    // No step has run since the message, and receiving it doesn't touch the transform by itself.
    EXPECT_EQ(p->GetTransform()->Position(), (Vector3{1, 0, 1}));
    p->SetForcePosAngle({4, 1, 4}, 90);
    EXPECT_EQ(p->GetTransform()->Position(), (Vector3{4, 1, 4}));
    EXPECT_NEAR(p->GetTransform()->EulerAngles().y, 90.0f, 1e-3f);
    // The teleport replaces the sync target as well. With the old one kept, the object would still
    // be aiming for (2.5, 0, -3).
    EXPECT_EQ(p->_syncTargetPosition, (Vector3{4, 1, 4}));
}

TEST(IngameObjectBaseParam, ClampsHitPoints)
{
    IngameObject::BaseParam param;
    // The maximum is set first because AddHP clamps against it.
    param.MaxHP->SetValue(100);
    struct Case {
        int start, add, expect;
    } cases[] = {{130, 0, 100}, {-5, 0, 0}, {50, 30, 80}, {90, 30, 100}, {10, -30, 0}, {100, INT32_MAX, 100}, {0, INT32_MIN, 0}};
    for (const Case& c : cases) {
        // Setting the value doesn't clamp: 130 is stored as it is, and adding 0 then brings it
        // down to 100. The cases with the int limits check that the sum doesn't wrap, as 100 +
        // INT32_MAX would in 32 bits.
        param.HP->SetValue(c.start);
        param.AddHP(c.add);
        EXPECT_EQ(param.HP->Value(), c.expect) << c.start << " + " << c.add;
    }
    param.HP->SetValue(40);
    param.SubHP(15);
    EXPECT_EQ(param.HP->Value(), 25);
    EXPECT_FALSE(param.IsDeadHP());
    // Taking far more than the 25 that are left stops at 0 and doesn't go negative, and 0 counts
    // as dead.
    param.SubHP(INT32_MAX);
    EXPECT_EQ(param.HP->Value(), 0);
    EXPECT_TRUE(param.IsDeadHP());
}

TEST_F(IngameObjectTest, SensorsRouteContactsToTheirTargets)
{
    Probe* tank = Walker("Tank", {0, 0, 0});
    // A shot whose sensor touches only the tank's sensor (radius 0.6 around (0, 0.5, 0)).
    GameObject* shot = GameObject::Create("Shot");
    shot->SetActive(false);
    shot->SetLayer(GameDef::t_layerIndexShot);
    // The shot's near edge is at 0.75 - 0.2 = 0.55. That is inside the tank's sensor at 0.6 but
    // outside its controller at 0.5, so only the two sensors meet.
    shot->GetTransform()->SetPosition({0, 0.5f, 0.75f});
    GameObject* shotSensor = GameObject::Create("ShotSensor", shot->GetTransform());
    shotSensor->SetLayer(GameDef::t_layerIndexShot);
    shotSensor->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.radius = 0.2f; s.isTrigger = true; });
    shotSensor->AddComponent<CommonSensor>();
    auto* bullet = shot->AddComponentWith<Probe>([](Probe& p) { p._enableGroudCheck = false; });
    shot->SetActive(true);
    // A box whose sensor overlaps the box's own solid collider: that contact is ignored.
    GameObject* box = GameObject::Create("Box");
    box->SetActive(false);
    box->SetLayer(GameDef::t_layerIndexPlayerGround);
    box->GetTransform()->SetPosition({5, 0.5f, 5});
    box->AddComponent<BoxCollider>();
    GameObject* boxSensor = GameObject::Create("BoxSensor", box->GetTransform());
    // A height of 1.2 around y 0.5 reaches from -0.1 to 1.1 and so cuts into the floor as well.
    // That is the one contact the box should report.
    boxSensor->AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {1.2f, 1.2f, 1.2f}; b.isTrigger = true; });
    boxSensor->AddComponent<CommonSensor>();
    auto* boxObject = box->AddComponentWith<Probe>([](Probe& p) { p._enableGroudCheck = false; });
    box->SetActive(true);
    Steps(2);
    EXPECT_EQ(boxObject->calls, (std::vector<std::string>{"enterWall Floor"}));

    // The shot learns of the tank, not of the sensor object; the tank of the shot.
    EXPECT_EQ(bullet->calls, (std::vector<std::string>{"enterObject Tank"}));
    // Two steps have passed with the sensors overlapping, so a count of 1 also shows that a
    // lasting contact isn't reported again.
    EXPECT_EQ(tank->Count("enterObject Shot"), 1);
    // The tank's own controller inside its sensor is ignored; the floor under it is a wall.
    EXPECT_EQ(tank->Count("enterObject Tank"), 0);
    EXPECT_EQ(tank->Count("enterWall Floor"), 1);

    // Through the gimmick block (ground-treated) into the safe zone.
    bullet->_position = {-8, 1.6f, 8};
    Steps(2);
    EXPECT_EQ(bullet->Count("exitObject Tank"), 1);
    EXPECT_EQ(bullet->Count("enterWall GimmickBlock"), 1);
    // One jump leaves the block and lands in the zone, and a single step has to deliver both the
    // exit and the enter.
    bullet->_position = {-20, 2, -20};
    Steps(1);
    EXPECT_EQ(bullet->Count("exitWall GimmickBlock"), 1);
    EXPECT_EQ(bullet->Count("enterSafety SafetyZone"), 1);

    // Switching the sensors off ends their contacts at once.
    bullet->SetEnableCollisionAll(false);
    EXPECT_EQ(bullet->Count("exitSafety SafetyZone"), 1);
    // The sensor is switched off by deactivating its object, and no step is run before the exit is
    // counted.
    EXPECT_FALSE(shotSensor->ActiveSelf());
}

TEST(GameDefMasks, ZeroUntilCreatedThenOneLayerEach)
{
    // On a fresh thread the masks are expected to be zero, whatever earlier tests did on the main
    // one. The join keeps all the checks inside this test.
    std::thread([] {
        // This sets up layers but leaves the masks at zero; creating the GameDef component below
        // is what fills them.
        GameDef::DefineLayers();
        int before = GameDef::t_layerGroundMask;
        EXPECT_EQ(before, 0);
        EXPECT_EQ(GameDef::GetGroundTreatedLayerMask(), 0);
        Engine engine;
        GameObject::Create("GameDef")->AddComponent<GameDef>();
        int ground = GameDef::t_layerGroundMask, safety = GameDef::t_layerSafetyMask;
        EXPECT_EQ(ground, 1 << GameDef::t_layerIndexGround);
        EXPECT_EQ(safety, 1 << GameDef::t_layerIndexSafety);
        EXPECT_EQ(GameDef::GetGroundTreatedLayerMask(), (1 << GameDef::t_layerIndexGround) |
                                                            (1 << GameDef::t_layerIndexGimmick) |
                                                            (1 << GameDef::t_layerIndexPlayerGround));
        EXPECT_TRUE(GameDef::IsGroundTreatedLayer(GameDef::t_layerIndexGimmick));
        // The player-ground layer is part of the mask above, yet this check for a single layer
        // says no. The two can't be swapped for each other.
        EXPECT_FALSE(GameDef::IsGroundTreatedLayer(GameDef::t_layerIndexPlayerGround));
        EXPECT_TRUE(GameDef::IsSafetyZoneLayer(GameDef::t_layerIndexSafety));
        EXPECT_FALSE(GameDef::IsSafetyZoneLayer(0));
    }).join();
}

}  // namespace
