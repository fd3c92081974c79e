// The seven battle effects, the three floating-number looks and their two managers. Every
// effect is a handful of one-shot particle systems under one BaseEffect.
#include <functional>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/assets/EffectTextures.h"
#include "game/assets/NumberSprites.h"
#include "game/hud/AutoDisableParticle.h"
#include "game/hud/BaseEffect.h"
#include "game/hud/NumEffectManager.h"
#include "game/scenes/EffectTemplateData.h"

namespace game {

namespace {

using Type = EffectManager::eEffectType;

// One burst: every particle born at once, nothing after.
struct Burst {
    int count = 10;
    float lifeMin = 0.3f, lifeMax = 0.6f;
    float speedMin = 1, speedMax = 3;
    float sizeMin = 0.3f, sizeMax = 0.6f;
    // A factor on the start size, not a size: 0.5 with endSize 2 ends at 1.
    float endSize = 1;
    float radius = 0.1f;
    // Left at 180 unless a burst should favour a direction, as the chips do with 70.
    float cone = 180;
    Vector3 gravity{0, 0, 0};
    Color start = Color::White();
    // Alpha 0 makes particles fade out. A burst that sets its own end colour has to repeat the 0,
    // or its particles vanish while still visible.
    Color end{1, 1, 1, 0};
    bool additive = true;
    // Stays null for flashes and puffs, which name no texture. Designated initialisers must follow
    // the order of these fields, so moving a field breaks the builders below.
    std::shared_ptr<const Texture> texture;
};

// Turns one Burst into a child object of the effect with its own particle system. The values are
// copied across, so a temporary Burst is fine as the argument.
void AddBurst(GameObject* root, const char* name, const Burst& b)
{
    GameObject* go = GameObject::Create(name, root->GetTransform());
    go->AddComponentWith<ParticleSystem>([&](ParticleSystem& p) {
        p.loop = false;
        p.duration = 0.05f;
        // With no steady emission and no loop, burstCount is the only source of particles.
        p.emissionRate = 0;
        p.burstCount = b.count;
        // The cap equals the burst, so no particle is dropped and no room is kept for more.
        p.maxParticles = b.count;
        p.startLifetimeMin = b.lifeMin;
        p.startLifetimeMax = b.lifeMax;
        p.startSpeedMin = b.speedMin;
        p.startSpeedMax = b.speedMax;
        p.startSizeMin = b.sizeMin;
        p.startSizeMax = b.sizeMax;
        p.endSizeScale = b.endSize;
        p.shapeRadius = b.radius;
        p.coneAngle = b.cone;
        p.gravity = b.gravity;
        p.startColor = b.start;
        p.endColor = b.end;
        p.additive = b.additive;
        p.texture = b.texture;
    });
    go->AddComponent<AutoDisableParticle>();
}

// A white-hot flash that swells and fades at once.
Burst Flash(float size, float life, Color tint)
{
    // One particle with no speed and no radius stays on the effect's centre. Green and blue fall
    // faster than red, so it cools towards orange: {1, 0.95, 0.8} ends at {1, 0.57, 0.24}. A size
    // of 3 swells to 5.4.
    return {.count = 1, .lifeMin = life, .lifeMax = life, .speedMin = 0, .speedMax = 0, .sizeMin = size, .sizeMax = size,
            .endSize = 1.8f, .radius = 0, .start = tint, .end = {tint.r, tint.g * 0.6f, tint.b * 0.3f, 0}};
}

// Blended, not added: fire keeps its orange over a bright floor.
Burst Fire(int count, float speed, float size)
{
    // Speed and size are upper limits and the lower ones are derived: speed 5 and size 1.4 give 2
    // to 5 and 0.84 to 1.4. The upward gravity lets the flames rise.
    return {.count = count, .lifeMin = 0.35f, .lifeMax = 0.7f, .speedMin = speed * 0.4f, .speedMax = speed,
            .sizeMin = size * 0.6f, .sizeMax = size, .endSize = 2.2f, .radius = 0.25f, .gravity = {0, 1.5f, 0},
            .start = {1, 0.86f, 0.4f, 1}, .end = {0.8f, 0.16f, 0.04f, 0}, .additive = false,
            .texture = EffectTextures::Smoke()};
}

// Lives up to 1.6 seconds against 0.7 for fire, so smoke is what remains after an explosion. It
// starts at alpha 0.55 to let the scene show through.
Burst Smoke(int count, float speed, float size)
{
    return {.count = count, .lifeMin = 0.9f, .lifeMax = 1.6f, .speedMin = speed * 0.3f, .speedMax = speed,
            .sizeMin = size * 0.7f, .sizeMax = size, .endSize = 2.6f, .radius = 0.3f, .gravity = {0, 0.9f, 0},
            .start = {0.42f, 0.4f, 0.4f, 0.55f}, .end = {0.62f, 0.6f, 0.6f, 0}, .additive = false,
            .texture = EffectTextures::Smoke()};
}

Burst Sparks(int count, float speed, Color tint)
{
    // Additive by default, so sparks glow. They shrink to 0.3 of their size while gravity pulls
    // them down, and their tint shifts towards red as they fade.
    return {.count = count, .lifeMin = 0.35f, .lifeMax = 0.8f, .speedMin = speed * 0.5f, .speedMax = speed,
            .sizeMin = 0.18f, .sizeMax = 0.36f, .endSize = 0.3f, .radius = 0.15f, .gravity = {0, -9, 0},
            .start = tint, .end = {tint.r, tint.g * 0.5f, tint.b * 0.2f, 0}, .texture = EffectTextures::Spark()};
}

// A single ring that grows to seven times its size without moving: 1.2 ends at 8.4. Size is
// therefore the starting width, not the reach.
Burst Shockwave(float size, float life, Color tint)
{
    return {.count = 1, .lifeMin = life, .lifeMax = life, .speedMin = 0, .speedMax = 0, .sizeMin = size, .sizeMax = size,
            .endSize = 7, .radius = 0, .start = tint, .end = {tint.r, tint.g, tint.b, 0}, .texture = EffectTextures::Ring()};
}

// Splinters of a wooden box: dull, heavy, not glowing.
Burst Chips(int count, float size)
{
    // The narrower cone and strong gravity throw the splinters out and drop them again. They end
    // at alpha 0.6, so they stay solid until they disappear.
    return {.count = count, .lifeMin = 0.5f, .lifeMax = 0.9f, .speedMin = 2.5f, .speedMax = 5.5f, .sizeMin = size * 0.6f,
            .sizeMax = size, .endSize = 0.8f, .radius = 0.3f, .cone = 70, .gravity = {0, -12, 0},
            .start = {0.78f, 0.55f, 0.3f, 1}, .end = {0.5f, 0.33f, 0.16f, 0.6f}, .additive = false,
            .texture = EffectTextures::Chip()};
}

Burst Dust(int count, float size)
{
    // Start and end share one colour and differ only in alpha, so the dust thins out without
    // changing hue.
    return {.count = count, .lifeMin = 0.5f, .lifeMax = 0.9f, .speedMin = 0.5f, .speedMax = 1.5f, .sizeMin = size * 0.7f,
            .sizeMax = size, .endSize = 2.2f, .radius = 0.4f, .gravity = {0, 0.3f, 0}, .start = {0.85f, 0.8f, 0.7f, 0.6f},
            .end = {0.85f, 0.8f, 0.7f, 0}, .additive = false, .texture = EffectTextures::Smoke()};
}

void BuildDead(GameObject* root)
{
    AddBurst(root, "Flash", Flash(3, 0.18f, {1, 0.95f, 0.8f, 1}));
    // Smoke first: systems at one depth draw in order, and the fire belongs on top.
    AddBurst(root, "Smoke", Smoke(16, 3.5f, 1.3f));
    AddBurst(root, "Fire", Fire(26, 5, 1.4f));
    // Added after the fire, so the glow brightens the flames instead of being covered by them.
    AddBurst(root, "Sparks", Sparks(30, 10, {1, 0.85f, 0.4f, 1}));
    AddBurst(root, "Shockwave", Shockwave(1.2f, 0.45f, {1, 0.7f, 0.35f, 0.9f}));
}

// Gone within 0.25 seconds, so that shots in quick succession don't pile up light at the muzzle.
void BuildShot(GameObject* root)
{
    AddBurst(root, "Flash", Flash(0.9f, 0.12f, {1, 0.95f, 0.7f, 1}));
    AddBurst(root, "Sparks", {.count = 8, .lifeMin = 0.12f, .lifeMax = 0.25f, .speedMin = 2, .speedMax = 4,
                              .sizeMin = 0.12f, .sizeMax = 0.22f, .cone = 50, .start = {1, 0.9f, 0.5f, 1},
                              .end = {1, 0.5f, 0.1f, 0}, .texture = EffectTextures::Spark()});
}

void BuildShotBreak(GameObject* root)
{
    // Shrinks to a fifth of its size, from 0.4 down to 0.08 at most, while the ring opens from 0.3
    // to 2.1.
    AddBurst(root, "Puff", {.count = 10, .lifeMin = 0.25f, .lifeMax = 0.4f, .speedMin = 1.5f, .speedMax = 3,
                            .sizeMin = 0.25f, .sizeMax = 0.4f, .endSize = 0.2f, .start = {0.8f, 1, 1, 1},
                            .end = {0.3f, 0.7f, 1, 0}});
    AddBurst(root, "Ring", Shockwave(0.3f, 0.25f, {0.7f, 0.95f, 1, 0.8f}));
}

// Gravity points up here, so the stars drift upwards instead of dropping like sparks.
void BuildGetItem(GameObject* root)
{
    AddBurst(root, "Stars", {.count = 16, .lifeMin = 0.5f, .lifeMax = 0.9f, .speedMin = 2, .speedMax = 4,
                             .sizeMin = 0.25f, .sizeMax = 0.45f, .endSize = 0.4f, .radius = 0.35f, .cone = 35,
                             .gravity = {0, 1.5f, 0}, .start = {1, 1, 0.6f, 1}, .end = {0.6f, 1, 0.4f, 0},
                             .texture = EffectTextures::Spark()});
    AddBurst(root, "Ring", Shockwave(0.6f, 0.5f, {0.7f, 1, 0.5f, 0.9f}));
    AddBurst(root, "Glow", Flash(1.6f, 0.3f, {0.9f, 1, 0.6f, 0.8f}));
}

// A lighter form of the break effect: 10 chips against 26, less dust and no flash, so a hit and a
// break can be told apart.
void BuildBoxDamage(GameObject* root)
{
    AddBurst(root, "Chips", Chips(10, 0.25f));
    AddBurst(root, "Dust", Dust(4, 0.6f));
}

void BuildBoxBreak(GameObject* root)
{
    AddBurst(root, "Flash", Flash(2, 0.15f, {1, 0.9f, 0.7f, 0.9f}));
    AddBurst(root, "Chips", Chips(26, 0.4f));
    AddBurst(root, "Dust", Dust(12, 1.1f));
}

// The explosion of BuildDead on a smaller scale, with the same layers in the same order; keep
// smoke ahead of fire here too.
void BuildRocketBreak(GameObject* root)
{
    AddBurst(root, "Flash", Flash(2, 0.15f, {1, 0.95f, 0.8f, 1}));
    AddBurst(root, "Smoke", Smoke(8, 2.5f, 0.9f));
    AddBurst(root, "Fire", Fire(16, 3.5f, 1));
    AddBurst(root, "Sparks", Sparks(12, 7, {1, 0.8f, 0.35f, 1}));
    AddBurst(root, "Shockwave", Shockwave(0.8f, 0.35f, {1, 0.75f, 0.4f, 0.8f}));
}

struct EffectLook {
    Type type;
    const char* name;
    void (*build)(GameObject*);
};
// One row drives both the template's registration and the manager's list, so a new effect needs a
// builder and a row here.
const EffectLook kEffects[] = {
    {Type::Dead, "EffectDead", BuildDead},
    {Type::Shot, "EffectShot", BuildShot},
    {Type::ShotBreak, "EffectShotBreak", BuildShotBreak},
    {Type::GetItem, "EffectGetItem", BuildGetItem},
    {Type::BoxDamage, "EffectBoxDamage", BuildBoxDamage},
    {Type::BoxBreak, "EffectBoxBreak", BuildBoxBreak},
    {Type::RocketBreak, "EffectRocketBreak", BuildRocketBreak},
};

struct NumberLook {
    NumEffectManager::eNumType type;
    const char* name;
    NumberSprites::Kind kind;
};
const NumberLook kNumbers[] = {
    {NumEffectManager::eNumType::CommonRed, "NumberRed", NumberSprites::Kind::Red},
    {NumEffectManager::eNumType::CommonBlue, "NumberBlue", NumberSprites::Kind::Blue},
    {NumEffectManager::eNumType::Combo, "NumberCombo", NumberSprites::Kind::Combo},
};

}  // namespace

void RegisterEffectTemplates()
{
    // Compares counts only: a missing row stops the build, but a type listed twice in place of
    // another would pass.
    static_assert(std::size(kEffects) == EffectManager::t_effectTypeCount);
    static_assert(std::size(kNumbers) == NumEffectManager::t_numTypeCount);
    // The row is captured by value, so the stored builder doesn't depend on the loop variable.
    for (const EffectLook& e : kEffects)
        ObjectTemplates::Register(e.name, [e](Transform* parent) {
            GameObject* go = GameObject::Create(e.name, parent);
            go->AddComponentWith<BaseEffect>([&](BaseEffect& b) { b._type = e.type; });
            // The bursts become children only now, after BaseEffect has been added; while it is
            // being added it has none.
            e.build(go);
            return go;
        });
    for (const NumberLook& n : kNumbers)
        ObjectTemplates::Register(n.name, [n](Transform* parent) {
            GameObject* go = GameObject::Create(n.name, parent);
            go->AddComponentWith<DrawNumberSprite>([&](DrawNumberSprite& d) {
                // The sheet is the only thing that differs between the three looks, apart from the
                // name.
                d._numSprites = NumberSprites::Sheet(n.kind);
                // The combo mark stands one symbol right of the digits.
                d._comboWidth = 2;
            });
            return go;
        });
    ObjectTemplates::Register("EffectManager", [](Transform* parent) {
        GameObject* go = GameObject::Create("EffectManager", parent);
        go->AddComponentWith<EffectManager>([](EffectManager& m) {
            // The manager is given template names rather than objects, and they must match the
            // names registered above. Both come from the same table, so a rename there reaches
            // both.
            for (const EffectLook& e : kEffects) m._effectPrefabs.push_back(e.name);
        });
        return go;
    });
    ObjectTemplates::Register("NumEffectManager", [](Transform* parent) {
        GameObject* go = GameObject::Create("NumEffectManager", parent);
        go->AddComponentWith<NumEffectManager>([](NumEffectManager& m) {
            // Follows the order of kNumbers, so reordering that table reorders the manager's list
            // as well.
            for (const NumberLook& n : kNumbers) m._numPrefabs.push_back(n.name);
        });
        return go;
    });
}

}  // namespace game
