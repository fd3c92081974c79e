// The nine shot templates and the shot manager. Each weapon has its own feel: the shell is
// quick and light, rockets are faster and heavier, the laser passes through everything but
// the safe zone, a mine lies still until touched, a bomb is thrown in an arc, and the blasts
// that mines and bombs leave are short-lived and wide.
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/assets/BattleModels.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/ShotBomb.h"
#include "game/battle/ShotManager.h"
#include "game/battle/ShotMine.h"
#include "game/battle/ShotMineChild.h"
#include "game/hud/AutoDisableParticle.h"
#include "game/scenes/ShotTemplateData.h"

namespace game {

namespace {

using BattleModels::Emitter;
using BattleModels::Look;
using BattleModels::Part;
using Type = ShotManager::eShotType;
// Both the shot's root and the groups under it are put on this layer.
constexpr int kShotLayer = GameDef::t_layerIndexShot;

// What a template is made of before its shot component is added.
struct Parts {
    // The object that Finish gives its shot component and returns as the template's result.
    GameObject* root = nullptr;
    std::vector<GameObject*> visible;  // hidden when the shot ends (the sensor among them)
    std::vector<AutoDisableParticle*> particles;
};

// First step of each builder. The order is Root, then any number of Group, Sensor and Particles
// calls, and Finish at the end.
Parts Root(const char* name, Transform* parent)
{
    Parts p;
    p.root = GameObject::Create(name, parent);
    p.root->SetLayer(kShotLayer);
    return p;
}

// Adds a child that counts as part of the visible shot. Its entry in p.visible is what later lets
// the shot switch it off.
GameObject* Group(Parts& p, const char* name)
{
    GameObject* go = GameObject::Create(name, p.root->GetTransform());
    go->SetLayer(kShotLayer);
    p.visible.push_back(go);
    return go;
}

// The collider sits in a group of its own, so it is switched off along with the body when the shot
// ends. It is made a trigger before configure runs, which leaves the caller only the shape to set.
template <class C, class F> void Sensor(Parts& p, F configure)
{
    GameObject* go = Group(p, "Sensor");
    go->AddComponentWith<C>([&](C& c) {
        c.isTrigger = true;
        configure(c);
    });
    go->AddComponent<CommonSensor>();
}

void SphereSensor(Parts& p, float radius)
{
    Sensor<SphereCollider>(p, [radius](SphereCollider& s) { s.radius = radius; });
}

// Shots start and stop their particles themselves, and wait for them to die out.
void Particles(Parts& p, Vector3 localPos, Emitter e)
{
    // The emitter is passed by value, so this changes only the local copy. The system is not added
    // to p.visible: hiding the body must not cut off the trail.
    e.playOnAwake = false;
    ParticleSystem* system = BattleModels::Particles(p.root->GetTransform(), "Particles", localPos, e);
    p.particles.push_back(system->GetGameObject()->AddComponentWith<AutoDisableParticle>(
        [system](AutoDisableParticle& a) { a._targetParticle = system; }));
}

// Adds the shot component T and copies the collected lists into it before tune sets the weapon's
// own values. Call it last: a group or particle system added to p afterwards would be unknown to
// the shot.
template <class T, class F> GameObject* Finish(Parts& p, F tune)
{
    p.root->AddComponentWith<T>([&](T& s) {
        for (GameObject* go : p.visible) s._shotObjects.emplace_back(go);
        for (AutoDisableParticle* a : p.particles) s._particles.emplace_back(a);
        tune(s);
    });
    return p.root;
}

// The plainest shot: a bright core, set slightly forward inside a larger ball, with one sphere
// sensor around both. Fields not set here keep BaseShot's defaults.
GameObject* Shell(Transform* parent)
{
    Parts p = Root("ShotNormal", parent);
    GameObject* body = Group(p, "Body");
    Part(body->GetTransform(), PrimitiveType::Sphere, {{1, 0.82f, 0.3f}, 1.1f, true}, {0, 0, 0}, {0.34f, 0.34f, 0.34f});
    Part(body->GetTransform(), PrimitiveType::Sphere, {{1, 1, 0.85f}, 1.5f, true}, {0, 0, 0.04f}, {0.2f, 0.2f, 0.2f});
    SphereSensor(p, 0.3f);
    Particles(p, {0, 0, 0}, Emitter{.rate = 90});
    return Finish<BaseShot>(p, [](BaseShot& s) {
        s._moveSpeed = 22;
        s._attackPowerRate = 0.25f;
        s._lifeTime = 1.6f;
        s._isPlaySE = true;
    });
}

// Rockets of one volley differ in colour and size; fewer per volley hit harder.
GameObject* RocketShot(Transform* parent, const char* name, Color body, float size, float speed, float power)
{
    // The size scales the model, the sensor and the smoke together: at 0.8 the sensor radius is
    // 0.28, at 0.7 it is 0.245. The trail starts behind the centre, at -0.4 times the size.
    Parts p = Root(name, parent);
    BattleModels::Rocket(Group(p, "Body")->GetTransform(), body, size);
    SphereSensor(p, 0.35f * size);
    Particles(p, {0, 0, -0.4f * size},
              Emitter{.rate = 80, .lifeMin = 0.3f, .lifeMax = 0.5f, .sizeMin = 0.18f * size, .sizeMax = 0.3f * size,
                      .endSize = 2.2f, .radius = 0.06f, .start = {1, 0.7f, 0.25f, 1}, .end = {0.45f, 0.45f, 0.45f, 0},
                      .additive = false});
    return Finish<BaseShot>(p, [speed, power](BaseShot& s) {
        s._moveSpeed = speed;
        // The power is per rocket: two hits at 0.45 add up to 0.9 and three at 0.35 to 1.05,
        // against 0.6 for the single one.
        s._attackPowerRate = power;
        s._lifeTime = 1.5f;
        s._isUpdateRotForVec = true;
        s._effectType = EffectManager::eEffectType::RocketBreak;
        s._isPlaySE = true;
    });
}

GameObject* Laser(Transform* parent)
{
    constexpr float kLength = 2.4f;
    Parts p = Root("ShotLaser", parent);
    // The beam reaches ahead of where it leaves, not back into the tank.
    GameObject* beam = Group(p, "Beam");
    // The sensor below repeats this shift of 0.4 lengths in its centre, because it is a separate
    // group at the root's origin. Change both together, or the beam is seen in one place and hits
    // in another.
    beam->GetTransform()->SetLocalPosition({0, 0, kLength * 0.4f});
    BattleModels::LaserBeam(beam->GetTransform(), kLength);
    Sensor<BoxCollider>(p, [](BoxCollider& b) {
        // The box is 2.4 long around z = 0.96, so it reaches from -0.24 to 2.16: mostly ahead of
        // the shot's origin.
        b.size = {0.35f, 0.35f, kLength};
        b.center = {0, 0, kLength * 0.4f};
    });
    Particles(p, {0, 0, 0},
              Emitter{.rate = 60, .lifeMin = 0.15f, .lifeMax = 0.3f, .sizeMin = 0.08f, .sizeMax = 0.18f, .radius = 0.5f,
                      .start = {0.6f, 1, 1, 1}, .end = {0.1f, 0.5f, 1, 0}});
    return Finish<BaseShot>(p, [](BaseShot& s) {
        s._moveSpeed = 60;
        s._attackPowerRate = 0.5f;
        s._lifeTime = 0.7f;
        s._isThrough = true;
        s._isLittleTrack = false;
        s._isUpdateRotForVec = true;
    });
}

GameObject* MineShot(Transform* parent)
{
    // The mine sets no attack power of its own; the figure for its blast is in the
    // ShotMineChildBomb template.
    Parts p = Root("ShotMine", parent);
    BattleModels::Mine(Group(p, "Body")->GetTransform());
    SphereSensor(p, 0.6f);
    // The blinking light.
    Particles(p, {0, 0.12f, 0},
              Emitter{.rate = 2.5f, .lifeMin = 0.25f, .lifeMax = 0.25f, .speedMin = 0, .speedMax = 0, .sizeMin = 0.45f,
                      .sizeMax = 0.45f, .endSize = 0.6f, .radius = 0, .start = {1, 0.15f, 0.1f, 1}, .end = {1, 0.1f, 0.1f, 0}});
    // The blink comes from the emitter above: 2.5 particles a second is one every 0.4 seconds,
    // each living 0.25, so the light is on for 0.25 and off for 0.15. With no speed and no radius
    // it stays in one spot.
    return Finish<ShotMine>(p, [](ShotMine& s) {
        s._moveSpeed = 0;
        s._lifeTime = 30;
        // Only a touch sets it off: the ground it lies on and boxes do not.
        s._isThrough = true;
        s._isLittleTrack = false;
        s._isPlayerDeadDisable = false;
        s._isPlayEffect = false;
    });
}

GameObject* BombShot(Transform* parent)
{
    Parts p = Root("ShotBomb", parent);
    BattleModels::Bomb(Group(p, "Body")->GetTransform());
    SphereSensor(p, 0.3f);
    // A fine spray of sparks from a point above the body. The downward gravity bends them back,
    // and the small radius keeps their source a point.
    Particles(p, {0.05f, 0.38f, 0},
              Emitter{.rate = 50, .lifeMin = 0.15f, .lifeMax = 0.3f, .speedMin = 0.8f, .speedMax = 1.6f, .sizeMin = 0.05f,
                      .sizeMax = 0.1f, .radius = 0.02f, .cone = 60, .gravity = {0, -2, 0}, .start = {1, 0.95f, 0.5f, 1}});
    // Unlike the mine and the laser, the bomb does not set _isThrough and keeps the component's
    // default for it.
    return Finish<ShotBomb>(p, [](ShotBomb& s) {
        s._moveSpeed = 10;
        s._attackPowerRate = 0.3f;
        s._lifeTime = 3;
        s._isLittleTrack = false;
        s._isPlayEffect = false;
    });
}

// A blast: a flash of the given colours and a puff of smoke, over a wide sensor.
template <class T> GameObject* Blast(Transform* parent, const char* name, float radius, Color core, Color rim, float power,
                                     bool hurtsOwner)
{
    // Everything is scaled from radius. For 2.5 the outer sphere has a scale of 4 and the inner
    // one of 2, the sensor has a radius of 2.5, and the sparks start at speeds from 3.75 to 7.5.
    Parts p = Root(name, parent);
    GameObject* flash = Group(p, "Flash");
    Part(flash->GetTransform(), PrimitiveType::Sphere, {rim, 1.0f, true, 0.35f}, {0, 0, 0}, Vector3::One() * (radius * 1.6f));
    Part(flash->GetTransform(), PrimitiveType::Sphere, {core, 1.4f, true, 0.6f}, {0, 0, 0}, Vector3::One() * (radius * 0.8f));
    SphereSensor(p, radius);
    // Both bursts can outlive the 0.45 life time set below: sparks last up to 0.6 and smoke up to
    // 0.95. They can finish because particle systems are kept apart from the objects that are
    // hidden.
    Particles(p, {0, 0, 0},
              Emitter{.burst = 70, .lifeMin = 0.35f, .lifeMax = 0.6f, .speedMin = radius * 1.5f, .speedMax = radius * 3,
                      .sizeMin = 0.5f, .sizeMax = 0.9f, .endSize = 0.4f, .radius = 0.3f, .gravity = {0, 1.5f, 0},
                      .start = core, .end = {rim.r, rim.g, rim.b, 0}});
    Particles(p, {0, 0.3f, 0},
              Emitter{.burst = 24, .lifeMin = 0.6f, .lifeMax = 0.95f, .speedMin = radius * 0.4f, .speedMax = radius,
                      .sizeMin = 0.8f, .sizeMax = 1.3f, .endSize = 1.8f, .radius = radius * 0.4f, .gravity = {0, 1, 0},
                      .start = {0.35f, 0.33f, 0.32f, 0.8f}, .end = {0.5f, 0.5f, 0.5f, 0}, .additive = false});
    return Finish<T>(p, [power, hurtsOwner](T& s) {
        s._moveSpeed = 0;
        s._attackPowerRate = power;
        s._lifeTime = 0.45f;
        s._isThrough = true;
        // The flag is the reverse of the parameter: the mine's blast passes true and gets false
        // here, the bomb's blast passes false and gets true.
        s._checkMyShot = !hurtsOwner;
        s._isLittleTrack = false;
        s._isPlayerDeadDisable = false;
        s._isPlayEffect = false;
    });
}

}  // namespace

// Each template is registered under the same name its root object gets. The lambdas fix the values
// in which the rockets, and the two blasts, differ from each other.
void RegisterShotTemplates()
{
    ObjectTemplates::Register("ShotNormal", Shell);
    ObjectTemplates::Register("ShotRocket", [](Transform* parent) {
        return RocketShot(parent, "ShotRocket", {0.9f, 0.18f, 0.12f}, 1.0f, 34, 0.6f);
    });
    ObjectTemplates::Register("ShotTwinRocket", [](Transform* parent) {
        return RocketShot(parent, "ShotTwinRocket", {1, 0.62f, 0.1f}, 0.8f, 32, 0.45f);
    });
    ObjectTemplates::Register("ShotTripleRocket", [](Transform* parent) {
        return RocketShot(parent, "ShotTripleRocket", {0.25f, 0.8f, 0.3f}, 0.7f, 30, 0.35f);
    });
    ObjectTemplates::Register("ShotLaser", Laser);
    ObjectTemplates::Register("ShotMine", MineShot);
    // Uses its own component type, while the bomb's blast further down is a plain BaseShot with a
    // wider radius and less power.
    ObjectTemplates::Register("ShotMineChildBomb", [](Transform* parent) {
        return Blast<ShotMineChild>(parent, "ShotMineChildBomb", 2.5f, {1, 0.55f, 0.15f, 1}, {0.9f, 0.15f, 0.05f, 1}, 1.0f,
                                    true);
    });
    ObjectTemplates::Register("ShotBomb", BombShot);
    ObjectTemplates::Register("ShotBombChildBomb", [](Transform* parent) {
        return Blast<BaseShot>(parent, "ShotBombChildBomb", 3.0f, {1, 0.95f, 0.6f, 1}, {1, 0.6f, 0.1f, 1}, 0.8f, false);
    });

    ObjectTemplates::Register("ShotManager", [](Transform* parent) {
        GameObject* go = GameObject::Create("ShotManager", parent);
        // The view is created first, so that the manager can be given a pointer to it.
        auto* view = go->AddComponent<engine::net::RoomView>();
        go->AddComponentWith<ShotManager>([view](ShotManager& m) {
            m._realtimeView = view;
            // These strings must match the names registered above letter for letter. A renamed or
            // added shot template has to be changed in both places.
            m._shotPrefabs = {"ShotNormal", "ShotRocket",        "ShotTwinRocket", "ShotTripleRocket", "ShotLaser",
                              "ShotMine",   "ShotMineChildBomb", "ShotBomb",       "ShotBombChildBomb"};
        });
        return go;
    });
}

}  // namespace game
