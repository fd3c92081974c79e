#include "game/assets/NekoTankModel.h"

#include <array>
#include <memory>
#include <optional>

#include "engine/anim/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/MeshBatch.h"

namespace game::NekoTankModel {

namespace {

const std::array<NekoColors, kKinds> t_colors = {{
    // しろねこ: white fur on a pale grey tank, red collar.
    {{0.97f, 0.96f, 0.93f, 1}, {0.80f, 0.82f, 0.84f, 1}, {0.90f, 0.22f, 0.25f, 1}, {0.10f, 0.10f, 0.12f, 1}},
    // くろねこ: black fur on a charcoal tank, golden collar and eyes.
    {{0.13f, 0.13f, 0.15f, 1}, {0.26f, 0.26f, 0.30f, 1}, {0.95f, 0.78f, 0.20f, 1}, {0.95f, 0.85f, 0.25f, 1}},
    // あかねこ: red.
    {{0.92f, 0.32f, 0.25f, 1}, {0.78f, 0.18f, 0.16f, 1}, {0.98f, 0.85f, 0.30f, 1}, {0.10f, 0.10f, 0.12f, 1}},
    // みどりねこ: green.
    {{0.40f, 0.80f, 0.36f, 1}, {0.22f, 0.58f, 0.26f, 1}, {0.98f, 0.92f, 0.45f, 1}, {0.10f, 0.10f, 0.12f, 1}},
    // あおねこ: blue.
    {{0.35f, 0.58f, 0.96f, 1}, {0.18f, 0.36f, 0.80f, 1}, {0.95f, 0.95f, 0.98f, 1}, {0.10f, 0.10f, 0.12f, 1}},
}};

constexpr Color kTread{0.20f, 0.20f, 0.23f, 1};
constexpr Color kWheel{0.55f, 0.56f, 0.60f, 1};
constexpr Color kMetal{0.36f, 0.37f, 0.42f, 1};
constexpr Color kPink{0.98f, 0.62f, 0.70f, 1};
constexpr Color kSnout{0.99f, 0.97f, 0.94f, 1};

// Where the animated parts rest.
constexpr Vector3 kHead{0, 0.98f, 0.02f};
constexpr Vector3 kBarrel{0, 0.62f, 0.86f};
constexpr Vector3 kTail{0, 0.78f, -0.6f};
constexpr Vector3 kTailTilt{-40, 0, 0};

Transform* Node(const char* name, Transform* parent, Vector3 pos, Vector3 euler = {})
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(pos);
    go->GetTransform()->SetLocalEulerAngles(euler);
    return go->GetTransform();
}

// How finely the round parts are cut. A tank far from the camera, and every tank's shadow, use
// the coarse cut: below the sizes in kCoarseBelowPixels its outline stays within half a pixel of
// the fine one, and within a texel of the shadow map.
struct Detail {
    // small: the eyes and the nose; cylinder: the wheels and the barrel.
    int skullSegments, skullRings, smallSegments, smallRings, snoutSegments, snoutRings, cylinderSegments, earSegments,
        tailSegments;
};
constexpr Detail kFine{24, 16, 12, 8, 12, 8, 16, 16, 12};
constexpr Detail kCoarse{16, 10, 6, 4, 8, 6, 8, 8, 8};

// The model's four rigid pieces; each is one mesh with its parts' colours in the vertices,
// so that a tank draws in four calls instead of one per part.
struct Pieces {
    MeshRef body, barrel, head, tail;
};

// The radius of a piece's bounds on screen, in pixels, under which its coarse cut is drawn.
struct PieceSizes {
    float body, barrel, head, tail;
};
constexpr PieceSizes kCoarseBelowPixels{45, 17, 32, 20};

void Put(MeshBatch& piece, const MeshRef& shape, Color color, Vector3 pos, Vector3 scale, Vector3 euler = {})
{
    piece.Add(*shape, pos, Quaternion::Euler(euler), scale, color);
}

Pieces BuildPieces(const NekoColors& c, const Detail& d)
{
    const MeshRef box = Primitives::Box(), collar = Primitives::Cylinder(16);
    const MeshRef cylinder = Primitives::Cylinder(d.cylinderSegments), cone = Primitives::Cone(d.earSegments);
    const MeshRef capsule = Primitives::Capsule(d.tailSegments);
    const MeshRef skull = Primitives::Sphere(d.skullSegments, d.skullRings);
    const MeshRef small = Primitives::Sphere(d.smallSegments, d.smallRings), snout = Primitives::Sphere(d.snoutSegments, d.snoutRings);
    MeshBatch body, barrel, head, tail;

    // Treads with their wheels, left and right.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * 0.5f;
        Put(body, box, kTread, {x, 0.21f, 0}, {0.3f, 0.42f, 1.45f});
        for (float z : {-0.48f, 0.0f, 0.48f}) Put(body, cylinder, kWheel, {x + side * 0.16f, 0.21f, z}, {0.3f, 0.02f, 0.3f}, {0, 0, 90});
    }
    // Hull: a block with a sloped front and a rear deck.
    Put(body, box, c.hull, {0, 0.5f, -0.05f}, {0.78f, 0.36f, 1.2f});
    Put(body, box, c.hull, {0, 0.46f, 0.58f}, {0.76f, 0.3f, 0.3f}, {30, 0, 0});
    Put(body, collar, c.accent, {0, 0.7f, 0.02f}, {0.72f, 0.04f, 0.72f});

    Put(barrel, cylinder, kMetal, {0, 0, 0}, {0.16f, 0.3f, 0.16f}, {90, 0, 0});
    Put(barrel, cylinder, c.accent, {0, 0, 0.28f}, {0.21f, 0.04f, 0.21f}, {90, 0, 0});

    // The cat: round head with ears, eyes, snout and nose.
    Put(head, skull, c.fur, {0, 0, 0}, {0.8f, 0.66f, 0.72f});
    for (float side : {-1.0f, 1.0f}) {
        Put(head, cone, c.fur, {side * 0.23f, 0.33f, -0.04f}, {0.26f, 0.3f, 0.14f}, {0, 0, -side * 18});
        Put(head, cone, kPink, {side * 0.225f, 0.32f, 0.01f}, {0.15f, 0.2f, 0.06f}, {0, 0, -side * 18});
        Put(head, small, c.eyes, {side * 0.16f, 0.06f, 0.31f}, {0.12f, 0.15f, 0.08f});
    }
    Put(head, snout, kSnout, {0, -0.1f, 0.32f}, {0.26f, 0.16f, 0.12f});
    Put(head, small, kPink, {0, -0.04f, 0.38f}, {0.07f, 0.05f, 0.05f});

    Put(tail, capsule, c.fur, {0, 0.26f, 0}, {0.11f, 0.16f, 0.11f});
    return {body.Build(), barrel.Build(), head.Build(), tail.Build()};
}

struct CatPieces {
    Pieces fine, coarse;
};

// Built once per cat (per thread, like the primitives) and shared by every tank of that cat.
const CatPieces& PiecesOf(int kind)
{
    thread_local std::array<std::optional<CatPieces>, kKinds> cache;
    auto& slot = cache[kind];
    if (!slot) slot = CatPieces{BuildPieces(Colors(kind), kFine), BuildPieces(Colors(kind), kCoarse)};
    return *slot;
}

void Show(Transform* node, const char* name, const MeshRef& mesh, const MeshRef& coarse, float coarseBelowPixels)
{
    GameObject* go = GameObject::Create(name, node);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->lodMesh = coarse;
    r->lodPixels = coarseBelowPixels;
    r->material = std::make_shared<Material>();
}

void AddClips(engine::Animation& anim)
{
    using Clip = engine::AnimationClip;
    using engine::KeyInterp;
    using engine::WrapMode;
    constexpr KeyInterp S = KeyInterp::Smooth;

    // Resting: the cat breathes and swishes its tail.
    Clip wait("NekoBasicWait", WrapMode::Loop);
    wait.Position("Body", {{0, {0, 0, 0}}, {1.6f, {0, 0, 0}}})
        .Position("Body/Head", {{0, kHead, S}, {0.8f, kHead + Vector3{0, 0.035f, 0}, S}, {1.6f, kHead, S}})
        .EulerAngles("Body/Head", {{0, {0, 0, 0}}, {1.6f, {0, 0, 0}}})
        .Position("Body/Barrel", {{0, kBarrel}, {1.6f, kBarrel}})
        .EulerAngles("Body/Tail", {{0, kTailTilt + Vector3{0, 0, -14}, S}, {0.8f, kTailTilt + Vector3{0, 0, 14}, S},
                                   {1.6f, kTailTilt + Vector3{0, 0, -14}, S}});

    // Driving: the hull bounces on its treads and the head sways.
    Clip move("NekoBasicMove", WrapMode::Loop);
    move.Position("Body", {{0, {0, 0, 0}, S}, {0.18f, {0, 0.045f, 0}, S}, {0.36f, {0, 0, 0}, S}})
        .Position("Body/Head", {{0, kHead}, {0.36f, kHead}})
        .EulerAngles("Body/Head", {{0, {0, 0, -5}, S}, {0.18f, {0, 0, 5}, S}, {0.36f, {0, 0, -5}, S}})
        .Position("Body/Barrel", {{0, kBarrel}, {0.36f, kBarrel}})
        .EulerAngles("Body/Tail", {{0, kTailTilt + Vector3{-15, 0, -20}, S}, {0.18f, kTailTilt + Vector3{-15, 0, 20}, S},
                                   {0.36f, kTailTilt + Vector3{-15, 0, -20}, S}});

    // Firing: the barrel kicks back, the hull rocks and the cat flinches.
    Clip attack("NekoBasicAttack", WrapMode::Once);
    attack.Position("Body", {{0, {0, 0, 0}}, {0.04f, {0, 0.02f, -0.08f}}, {0.26f, {0, 0, 0}, S}})
        .Position("Body/Barrel", {{0, kBarrel}, {0.03f, kBarrel + Vector3{0, 0, -0.28f}}, {0.26f, kBarrel, S}})
        .Position("Body/Head", {{0, kHead}, {0.26f, kHead}})
        .EulerAngles("Body/Head", {{0, {0, 0, 0}}, {0.05f, {-12, 0, 0}}, {0.26f, {0, 0, 0}, S}})
        .EulerAngles("Body/Tail", {{0, kTailTilt}, {0.05f, kTailTilt + Vector3{30, 0, 0}}, {0.26f, kTailTilt, S}});

    anim.AddClip(std::move(wait));
    anim.AddClip(std::move(move));
    anim.AddClip(std::move(attack));
    anim.defaultClip = "NekoBasicWait";
}

}  // namespace

const NekoColors& Colors(int kind) { return t_colors[kind >= 0 && kind < kKinds ? kind : 0]; }

GameObject* Build(int kind, Transform* parent)
{
    const CatPieces& p = PiecesOf(kind >= 0 && kind < kKinds ? kind : 0);
    const PieceSizes& px = kCoarseBelowPixels;
    GameObject* root = GameObject::Create("Neko", parent);
    Transform* body = Node("Body", root->GetTransform(), {});
    Show(body, "Hull", p.fine.body, p.coarse.body, px.body);
    Show(Node("Barrel", body, kBarrel), "Tube", p.fine.barrel, p.coarse.barrel, px.barrel);
    Show(Node("Head", body, kHead), "Skull", p.fine.head, p.coarse.head, px.head);
    Show(Node("Tail", body, kTail, kTailTilt), "TailFur", p.fine.tail, p.coarse.tail, px.tail);

    auto* anim = root->AddComponent<engine::Animation>();
    AddClips(*anim);
    return root;
}

}  // namespace game::NekoTankModel
