/*
 * Drives the physics world through small scenes built in code: controllers meeting walls, steps
 * and ramps, sphere casts, trigger contacts and a falling body. The fixture owns the engine, and
 * its helpers fill the scene. Trigger contacts and rigidbodies advance with engine frames, whereas
 * a controller's Move changes its position within the call. A recorder component turns trigger
 * callbacks into lines of text, so the tests can compare their order and number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Seconds per engine frame. A body moving at 5 units a second covers 5 * 5 * 0.02 = 0.5 in five
// frames.
constexpr float kStep = 0.02f;

// Writes each trigger callback as a verb and the other object's name, such as "enter Zone", in the
// order received.
struct Recorder : Component {
    std::vector<std::string> log;
    // Optional second log, off while null. It is needed where the recorder's own object is
    // destroyed, because log is destroyed with it.
    std::vector<std::string>* copy = nullptr;  // outlives the component
    void Note(std::string line)
    {
        // The copy has to come first: the next line moves the string away.
        if (copy) copy->push_back(line);
        log.push_back(std::move(line));
    }
    void OnTriggerEnter(Collider& c) override { Note("enter " + c.GetGameObject()->Name()); }
    void OnTriggerStay(Collider& c) override { Note("stay " + c.GetGameObject()->Name()); }
    void OnTriggerExit(Collider& c) override { Note("exit " + c.GetGameObject()->Name()); }
    int Count(const std::string& what) const
    {
        int n = 0;
        // Each comparison adds 0 or 1 and looks at the whole line, so "enter A" is not counted for
        // "stay A".
        for (auto& l : log) n += l == what;
        return n;
    }
};

class PhysicsWorldTest : public ::testing::Test {
protected:
    Engine engine;

    // pos is the centre and size the full edge lengths, so a box at x = 3 that is 1 wide has its
    // near face at 2.5. Without the last two arguments it is solid and static.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false, bool isStatic = true)
    {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        go->AddComponentWith<BoxCollider>([&](BoxCollider& b) {
            b.size = size;
            b.isTrigger = trigger;
            b.isStatic = isStatic;
        });
        return go;
    }
    // The top face lies at y = 0: the centre at -0.5 plus half the height of 1.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // feet is the point stood on. The object itself goes one unit higher, so a walker standing on
    // the floor has a position with y = 1.
    CharacterController* Walker(Vector3 feet)
    {
        GameObject* go = GameObject::Create("Walker");
        go->GetTransform()->SetPosition(feet + Vector3{0, 1, 0});
        return go->AddComponent<CharacterController>();
    }
    void Steps(int n) { engine.RunFrames(n, kStep); }
};

TEST_F(PhysicsWorldTest, ControllerStopsAtWallAndSlidesAlongIt)
{
    Floor();
    Box("Wall", {3, 1, 0}, {1, 4, 40});  // face at x = 2.5
    CharacterController* cc = Walker({0, 0, 0});
    // In the open these moves would lead to x = 6 and z = 6. The wall may take away the x part
    // alone, and the small downward part keeps the walker in touch with the floor.
    for (int i = 0; i < 60; ++i) cc->Move({0.1f, -0.02f, 0.1f});
    Vector3 p = cc->GetTransform()->Position();
    EXPECT_NEAR(p.x, 2.0f, 0.05f);   // radius 0.5 from the face
    EXPECT_GT(p.z, 5.5f);             // the along-wall part went on
    EXPECT_NEAR(p.y, 1.0f, 0.05f);    // still on the floor
    EXPECT_TRUE(cc->isGrounded());
    // The flags are a bit mask, and the floor may set bits of its own, so the side bit is tested
    // by itself.
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
}

TEST(PhysicsWorldCases, ControllerClimbsStepsAndSlopesWithinItsLimits)
{
    // 40 moves of 0.1 towards +x; the obstacle starts at x = 1 (ramps) or 2 (steps).
    struct Case {
        const char* what;
        float height;        // step height, or 0 for a ramp
        float slopeDegrees;  // ramp angle
        float minY, maxY;    // where the capsule's centre ends (1 on the floor)
        // Forty moves of 0.1 reach x = 4 at most, so a limit of 99 here or in maxY switches the
        // check off.
        float maxX;
    };
    // A 0.2 step lifts the centre to about 1.2, while a 0.6 step holds it one radius before the
    // face at x = 2, near 1.5. On the gentle ramp a full walk ends 3 units past the foot, where 20
    // degrees have risen about 3 * 0.36 = 1.09, more than the 0.8 that minY asks for.
    const Case cases[] = {
        {"low step", 0.2f, 0, 1.18f, 1.25f, 99},
        {"high step", 0.6f, 0, 0.95f, 1.05f, 1.55f},
        {"gentle ramp", 0, 20, 1.8f, 99, 99},
        // Not walkable: no higher than the step offset.
        {"steep ramp", 0, 60, 0.95f, 1.35f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row, so the obstacle of the row before is gone.
        Engine e;
        GameObject* floor = GameObject::Create("Floor");
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {40, 1, 40}; b.isStatic = true; });
        GameObject* obstacle = GameObject::Create("Obstacle");
        if (c.height > 0) {
            // Raised by half its height, the step stands on the floor's top face. It spans x = 2
            // to 4.
            obstacle->GetTransform()->SetPosition({3, c.height * 0.5f, 0});
            obstacle->AddComponentWith<BoxCollider>([&](BoxCollider& b) { b.size = {2, c.height, 4}; b.isStatic = true; });
        } else {
            // A slab tilted about z, its upper face rising towards +x from x = 1.
            float len = 8;
            float a = c.slopeDegrees * Mathf::Deg2Rad;
            // Puts the slab's upper lower-end edge exactly at x = 1, y = 0. From there the centre
            // is half the length up the slope and half the thickness down at a right angle to it.
            // For 20 degrees that is about (4.93, 0.90).
            obstacle->GetTransform()->SetPosition({1 + std::cos(a) * len * 0.5f + std::sin(a) * 0.5f,
                                                   std::sin(a) * len * 0.5f - std::cos(a) * 0.5f, 0});
            obstacle->GetTransform()->SetEulerAngles({0, 0, c.slopeDegrees});
            obstacle->AddComponentWith<BoxCollider>([&](BoxCollider& b) { b.size = {len, 1, 4}; b.isStatic = true; });
        }
        GameObject* go = GameObject::Create("Walker");
        go->GetTransform()->SetPosition({0, 1, 0});
        auto* cc = go->AddComponent<CharacterController>();
        for (int i = 0; i < 40; ++i) cc->Move({0.1f, -0.05f, 0});
        Vector3 p = go->GetTransform()->Position();
        EXPECT_GE(p.y, c.minY) << "x " << p.x;
        EXPECT_LE(p.y, c.maxY) << "x " << p.x;
        EXPECT_LE(p.x, c.maxX);
    }
}

TEST_F(PhysicsWorldTest, DisabledControllerStaysPut)
{
    Floor();
    CharacterController* cc = Walker({0, 0, 0});
    cc->SetEnabled(false);
    // A disabled controller reports no contact and leaves the transform untouched, hence the exact
    // comparison of positions.
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionNone);
    EXPECT_EQ(cc->GetTransform()->Position(), (Vector3{0, 1, 0}));
    cc->SetEnabled(true);
    cc->Move({1, 0, 0});
    // The result is 1 and not 2: the move refused while disabled was not saved up.
    EXPECT_NEAR(cc->GetTransform()->Position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ControllerPushedOutOfOverlapAndBlockedByAnotherController)
{
    Floor();
    CharacterController* a = Walker({0, 0, 0});
    CharacterController* b = Walker({0.6f, 0, 0});  // overlapping a by 0.4
    // This move alone would leave the centres 0.601 apart. The rest of the distance, up to two
    // radii of 0.5, comes from pushing b out of the overlap.
    b->Move({0.001f, 0, 0});
    EXPECT_GE(b->GetTransform()->Position().x - a->GetTransform()->Position().x, 0.99f);
    // Unblocked, these moves would carry a 2 units forward, past b. The gap between the two is
    // what counts, not where either one stands.
    for (int i = 0; i < 20; ++i) a->Move({0.1f, 0, 0});
    EXPECT_GE(b->GetTransform()->Position().x - a->GetTransform()->Position().x, 0.99f);
}

TEST_F(PhysicsWorldTest, SphereCastFindsTheFloorAtTheRightDistance)
{
    // SetLayer below takes the number and GetMask the name, so the two have to be tied together
    // first.
    ASSERT_TRUE(LayerMask::Define(8, "Ground"));
    GameObject* floor = Floor();
    floor->SetLayer(8);
    Box("Crate", {0, 2, 0}, {1, 1, 1})->SetLayer(0);  // sits in the way on another layer
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 5, 0}, 0.2f, {0, -1, 0}, hit, 10, LayerMask::GetMask({"Ground"})));
    // The distance is the path of the sphere's centre, from y = 5 to one radius above the floor: 5
    // - 0.2 = 4.8. The hit point lies on the surface itself.
    EXPECT_NEAR(hit.distance, 4.8f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider->GetGameObject(), floor);

    // Too short, a mask without the floor, a negative distance: nothing.
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 0.2f, {0, -1, 0}, hit, 4.7f, LayerMask::GetMask({"Ground"})));
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 0.2f, {0, -1, 0}, hit, 10, LayerMask::Bit(3)));
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 0.2f, {0, -1, 0}, hit, -1, Physics::kAllLayers));
    // All layers: the crate comes first; from inside the crate, the crate is not hit.
    ASSERT_TRUE(Physics::SphereCast({0, 5, 0}, 0.2f, {0, -1, 0}, hit, 10, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Crate");
    ASSERT_TRUE(Physics::SphereCast({0, 2, 0}, 0.2f, {0, -1, 0}, hit, 10, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->GetGameObject(), floor);
    // The centre goes from y = 2 to 0.2, one radius above the floor.
    EXPECT_NEAR(hit.distance, 1.8f, 0.01f);
}

TEST_F(PhysicsWorldTest, SensorPassingThroughTriggerGetsEnterStaysExitInOrder)
{
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    // The sensor starts at the origin, inside the zone, but is moved to x = -3.1 before the first
    // step, so no contact arises there.
    GameObject* sensor = GameObject::Create("Sensor");
    sensor->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.radius = 0.25f; s.isTrigger = true; });
    auto* log = sensor->AddComponent<Recorder>();
    // Across the zone in steps of 0.25: inside while |x| < 1.25.
    for (int i = 0; i <= 24; ++i) {
        // One step for each position, as contacts are found during a step. The positions nearest
        // the limits of 1.25 are -1.35, -1.1, 1.15 and 1.4, so rounding cannot shift the count.
        sensor->GetTransform()->SetPosition({-3.1f + 0.25f * i, 0, 0});
        Steps(1);
    }
    ASSERT_FALSE(log->log.empty());
    EXPECT_EQ(log->log.front(), "enter Zone");
    EXPECT_EQ(log->log.back(), "exit Zone");
    EXPECT_EQ(log->Count("enter Zone"), 1);
    EXPECT_EQ(log->Count("exit Zone"), 1);
    // The first of the ten steps gives the enter and the other nine a stay each.
    EXPECT_EQ(log->Count("stay Zone"), 9);  // inside at x = -1.1 ... 1.15: ten steps
    EXPECT_EQ(zoneLog->Count("enter Sensor"), 1);
    EXPECT_EQ(zoneLog->Count("stay Sensor"), log->Count("stay Zone"));
    EXPECT_EQ(zoneLog->Count("exit Sensor"), 1);
}

TEST_F(PhysicsWorldTest, ExitWhenTheOtherObjectIsDestroyedOrSwitchedOff)
{
    GameObject* sensor = GameObject::Create("Sensor");
    sensor->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.isTrigger = true; });
    auto* log = sensor->AddComponent<Recorder>();
    // A solid box is reported too: one trigger in the pair is enough.
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, false, false);
    Steps(2);
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter A", "stay A"}));

    a->SetActive(false);  // reported at once
    EXPECT_EQ(log->log.back(), "exit A");
    // The exit has already been delivered, so this step must not deliver it again.
    Steps(1);
    EXPECT_EQ(log->Count("exit A"), 1);
    a->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->log.back(), "enter A");

    log->log.clear();
    Object::Destroy(a);
    Steps(1);  // destroyed at the end of this frame
    // The object still takes part in the frame in which it is destroyed, so one more stay comes
    // before the exit.
    EXPECT_EQ(log->log, (std::vector<std::string>{"stay A", "exit A"}));
    Steps(2);
    EXPECT_EQ(log->log.size(), 2u);
    // A pair left in the world's contact list would still refer to a destroyed collider.
    EXPECT_EQ(PhysicsWorld::Of(engine).ContactCount(), 0u);
}

TEST_F(PhysicsWorldTest, DestroyingTheSensorItselfTellsTheOtherSideOnly)
{
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* sensor = GameObject::Create("Sensor");
    sensor->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.isTrigger = true; });
    std::vector<std::string> sensorLog;
    // The recorder is destroyed with the sensor, so its lines are read from this outside copy.
    sensor->AddComponent<Recorder>()->copy = &sensorLog;
    Steps(1);
    Object::Destroy(sensor);
    Steps(1);
    EXPECT_EQ(sensorLog, (std::vector<std::string>{"enter Zone"}));  // pending destruction: no more calls
    // The zone itself lives on, so it gets the stay of the sensor's last frame and then the exit.
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter Sensor", "stay Sensor", "exit Sensor"}));
}

TEST_F(PhysicsWorldTest, CollidersMovingWithOneControllerDoNotMeet)
{
    CharacterController* cc = Walker({0, 0, 0});
    // As a child of the walker the sensor sits within the controller's own capsule. If the two
    // could meet, the log would hold a second line, "enter Walker".
    GameObject* sensor = GameObject::Create("Sensor", cc->GetTransform());
    sensor->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.isTrigger = true; });
    auto* log = sensor->AddComponent<Recorder>();
    GameObject* other = Box("Other", {0.5f, 1, 0}, {1, 1, 1}, true, false);
    Steps(1);
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter Other"}));
    (void)other;
}

TEST_F(PhysicsWorldTest, IgnoredLayersNeitherBlockNorReport)
{
    Physics::IgnoreLayerCollision(20, 21);
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    zone->SetLayer(21);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* wall = Box("Wall", {3, 1, 0}, {1, 4, 4});
    wall->SetLayer(21);
    Floor();
    CharacterController* cc = Walker({0, 0, 0});
    // The layer is set before the first step. The walker stands inside the zone, so on its former
    // layer a step would report an enter.
    cc->GetGameObject()->SetLayer(20);
    Steps(2);
    EXPECT_TRUE(zoneLog->log.empty());
    for (int i = 0; i < 50; ++i) cc->Move({0.1f, 0, 0});
    // Fifty moves of 0.1 give the full 5 units, straight through the wall at 2.5 to 3.5. A wall
    // that blocked would hold the walker at x = 2.
    EXPECT_NEAR(cc->GetTransform()->Position().x, 5.0f, 0.01f);
    // Passing false lets the two layers collide again.
    Physics::IgnoreLayerCollision(20, 21, false);
}

TEST_F(PhysicsWorldTest, RigidbodyFallsOntoTheFloorAndRests)
{
    Floor();
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({0, 3, 0});
    ball->AddComponentWith<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; });
    auto* rb = ball->AddComponent<Rigidbody>();
    Steps(100);
    // At rest the centre is one radius, 0.5, above the floor.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.2f);
    rb->isKinematic = true;
    rb->SetVelocity({5, 0, 0});
    Steps(5);
    // While the body is kinematic, its velocity does not move it.
    EXPECT_NEAR(ball->GetTransform()->Position().x, 0.0f, 1e-4f);
    rb->isKinematic = false;
    rb->useGravity = false;
    Steps(5);
    // The velocity set during the kinematic phase was kept and now applies: 5 units a second for
    // 0.1 s.
    EXPECT_NEAR(ball->GetTransform()->Position().x, 0.5f, 0.01f);
}

}  // namespace
