/*
 * Assembles small battle objects from engine primitives and sets up their particle emitters. A
 * builder calls Part once per piece; Part creates the primitive under the parent, and Dress turns
 * its Look into material settings. MergedParts goes another way: Add collects pieces in a
 * MeshBatch and Build makes one object of them, dressed by the same function. The builders keep no
 * state, so calling one twice adds its parts twice.
 */
#include "game/assets/BattleModels.h"

#include "engine/render/MeshRenderer.h"
#include "game/assets/MeshBatch.h"
#include "engine/render/ParticleSystem.h"

namespace game::BattleModels {

using namespace engine;

namespace {
// Opacity comes from the look and the surface colour from color, but the glow takes look.color:
// MergedParts passes white here and leaves the surface colours to the vertices. The red light of
// Mine, {1, 0.12, 0.08} at glow 1.5, emits {1.5, 0.18, 0.12}.
void Dress(MeshRenderer& r, Look look, Color color)
{
    r.material->color = {color.r, color.g, color.b, look.alpha};
    Material& m = *r.material;
    m.emission = {look.color.r * look.glow, look.color.g * look.glow, look.color.b * look.glow, 1};
    m.lit = !look.unlit;
    m.transparent = look.alpha < 1;
    // Only switches shadows off; a plain opaque look leaves the renderer's setting as it was.
    if (look.glow > 0 || m.transparent) r.castShadows = false;
}
}  // namespace

GameObject* Part(Transform* parent, PrimitiveType type, Look look, Vector3 localPos, Vector3 scale, Vector3 euler)
{
    MeshRenderer* r = MeshRenderer::CreatePrimitive(type, look.color, parent);
    Dress(*r, look, look.color);
    Transform* t = r->GetTransform();
    t->SetLocalPosition(localPos);
    t->SetLocalScale(scale);
    t->SetLocalEulerAngles(euler);
    return r->GetGameObject();
}

MergedParts::MergedParts(Look look) : _look(look), _batch(std::make_unique<MeshBatch>()) {}
// Defaulted here because the header only declares MeshBatch, and unique_ptr needs the complete
// type to delete it.
MergedParts::~MergedParts() = default;

void MergedParts::Add(PrimitiveType type, Color color, Vector3 localPos, Vector3 scale, Vector3 euler)
{
    // The parts of small models are a few pixels across: a coarser sphere looks the same.
    const MeshRef mesh = type == PrimitiveType::Sphere ? Primitives::Sphere(12, 8) : Primitives::Get(type);
    _batch->Add(*mesh, localPos, Quaternion::Euler(euler), scale, color);
}

// Leaves the batch as it was, so it can be built again under another parent; a call makes its own
// mesh and material.
GameObject* MergedParts::Build(Transform* parent, const char* name) const
{
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = _batch->Build();
    r->material = std::make_shared<Material>();
    Dress(*r, _look, Color::White());
    return go;
}

ParticleSystem* Particles(Transform* parent, const char* name, Vector3 localPos, const Emitter& e)
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(localPos);
    return go->AddComponentWith<ParticleSystem>([&e](ParticleSystem& s) {
        s.playOnAwake = e.playOnAwake;
        // A burst of 0 means a steady stream, which loops; with a burst the system plays once, for
        // the short duration below.
        s.loop = e.burst == 0;
        s.duration = e.burst == 0 ? 1.0f : 0.1f;
        s.emissionRate = e.rate;
        s.burstCount = e.burst;
        s.startLifetimeMin = e.lifeMin;
        s.startLifetimeMax = e.lifeMax;
        s.startSpeedMin = e.speedMin;
        s.startSpeedMax = e.speedMax;
        s.startSizeMin = e.sizeMin;
        s.startSizeMax = e.sizeMax;
        s.endSizeScale = e.endSize;
        s.shapeRadius = e.radius;
        s.coneAngle = e.cone;
        s.gravity = e.gravity;
        s.startColor = e.start;
        s.endColor = e.end;
        s.additive = e.additive;
    });
}

void Rocket(Transform* parent, Color body, float size)
{
    const float s = size;
    const Look white{{0.95f, 0.95f, 0.92f}};
    const Look fin{{body.r * 0.55f, body.g * 0.55f, body.b * 0.55f}};
    // The capsule's axis is y; lying down it points along z.
    Part(parent, PrimitiveType::Capsule, {body, 0.15f}, {0, 0, 0}, Vector3{0.22f, 0.25f, 0.22f} * s, {90, 0, 0});
    Part(parent, PrimitiveType::Cone, white, {0, 0, 0.3f * s}, Vector3{0.2f, 0.22f, 0.2f} * s, {90, 0, 0});
    // Two thin crossed slabs make four fins, since each passes through the body and shows on both
    // sides.
    Part(parent, PrimitiveType::Box, fin, {0, 0, -0.22f * s}, Vector3{0.44f, 0.04f, 0.14f} * s);
    Part(parent, PrimitiveType::Box, fin, {0, 0, -0.22f * s}, Vector3{0.04f, 0.44f, 0.14f} * s);
    Part(parent, PrimitiveType::Sphere, {{1, 0.75f, 0.3f}, 1.2f, true}, {0, 0, -0.34f * s}, Vector3{0.14f, 0.14f, 0.14f} * s);
}

void Mine(Transform* parent)
{
    // Cylinders are two units high: their y scale is half the height.
    Part(parent, PrimitiveType::Cylinder, {{0.22f, 0.24f, 0.2f}}, {0, 0.03f, 0}, {0.7f, 0.03f, 0.7f});
    // Spans 0.05 to 0.09 in height and so sinks into the lower disc, which ends at 0.06, leaving
    // no gap.
    Part(parent, PrimitiveType::Cylinder, {{0.55f, 0.5f, 0.2f}}, {0, 0.07f, 0}, {0.5f, 0.02f, 0.5f});
    // Four bars through the centre give eight teeth, 45 degrees apart; 0.78 long, they stand out
    // 0.04 beyond the 0.7 disc at either end.
    for (int i = 0; i < 4; ++i)
        Part(parent, PrimitiveType::Box, {{0.15f, 0.15f, 0.13f}}, {0, 0.065f, 0}, {0.78f, 0.04f, 0.08f}, {0, 45.0f * i, 0});
    Part(parent, PrimitiveType::Sphere, {{1, 0.12f, 0.08f}, 1.5f}, {0, 0.11f, 0}, {0.16f, 0.12f, 0.16f});
}

void Bomb(Transform* parent)
{
    Part(parent, PrimitiveType::Sphere, {{0.13f, 0.13f, 0.2f}}, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Part(parent, PrimitiveType::Sphere, {{0.6f, 0.65f, 0.8f}, 0.2f}, {-0.09f, 0.12f, -0.1f}, {0.1f, 0.08f, 0.1f});
    Part(parent, PrimitiveType::Cylinder, {{0.45f, 0.42f, 0.4f}}, {0, 0.26f, 0}, {0.14f, 0.04f, 0.14f});
    Part(parent, PrimitiveType::Cylinder, {{0.85f, 0.75f, 0.5f}}, {0.03f, 0.33f, 0}, {0.04f, 0.06f, 0.04f}, {0, 0, -25});
}

void LaserBeam(Transform* parent, float length)
{
    Part(parent, PrimitiveType::Box, {{0.2f, 0.85f, 1}, 1.2f, true, 0.55f}, {0, 0, 0}, {0.22f, 0.22f, length});
    // The core is 2% longer than the see-through shell, so their end faces do not coincide: at
    // length 10 it juts out 0.1 at either end.
    Part(parent, PrimitiveType::Box, {{0.85f, 1, 1}, 1.5f, true}, {0, 0, 0}, {0.08f, 0.08f, length * 1.02f});
}

}  // namespace game::BattleModels
