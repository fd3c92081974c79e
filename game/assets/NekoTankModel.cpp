#include "game/assets/NekoTankModel.h"

#include <array>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/render/MeshRenderer.h"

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

MeshRenderer* Part(const char* name, PrimitiveType type, Color color, Transform* parent, Vector3 pos, Vector3 scale,
                   Vector3 euler = {})
{
    MeshRenderer* r = MeshRenderer::CreatePrimitive(type, color, parent);
    r->GetGameObject()->SetName(name);
    Transform* t = r->GetTransform();
    t->SetLocalPosition(pos);
    t->SetLocalScale(scale);
    t->SetLocalEulerAngles(euler);
    return r;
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
    const NekoColors& c = Colors(kind);
    GameObject* root = GameObject::Create("Neko", parent);
    Transform* body = Node("Body", root->GetTransform(), {});

    // Treads with their wheels, left and right.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * 0.5f;
        Part("Tread", PrimitiveType::Box, kTread, body, {x, 0.21f, 0}, {0.3f, 0.42f, 1.45f});
        for (float z : {-0.48f, 0.0f, 0.48f})
            Part("Wheel", PrimitiveType::Cylinder, kWheel, body, {x + side * 0.16f, 0.21f, z}, {0.3f, 0.02f, 0.3f},
                 {0, 0, 90});
    }
    // Hull: a block with a sloped front and a rear deck.
    Part("Hull", PrimitiveType::Box, c.hull, body, {0, 0.5f, -0.05f}, {0.78f, 0.36f, 1.2f});
    Part("HullFront", PrimitiveType::Box, c.hull, body, {0, 0.46f, 0.58f}, {0.76f, 0.3f, 0.3f}, {30, 0, 0});
    Part("Collar", PrimitiveType::Cylinder, c.accent, body, {0, 0.7f, 0.02f}, {0.72f, 0.04f, 0.72f});

    Transform* barrel = Node("Barrel", body, kBarrel);
    Part("Tube", PrimitiveType::Cylinder, kMetal, barrel, {0, 0, 0}, {0.16f, 0.3f, 0.16f}, {90, 0, 0});
    Part("Tip", PrimitiveType::Cylinder, c.accent, barrel, {0, 0, 0.28f}, {0.21f, 0.04f, 0.21f}, {90, 0, 0});

    // The cat: round head with ears, eyes, snout and nose.
    Transform* head = Node("Head", body, kHead);
    Part("Skull", PrimitiveType::Sphere, c.fur, head, {0, 0, 0}, {0.8f, 0.66f, 0.72f});
    for (float side : {-1.0f, 1.0f}) {
        Part("Ear", PrimitiveType::Cone, c.fur, head, {side * 0.23f, 0.33f, -0.04f}, {0.26f, 0.3f, 0.14f},
             {0, 0, -side * 18});
        Part("EarInner", PrimitiveType::Cone, kPink, head, {side * 0.225f, 0.32f, 0.01f}, {0.15f, 0.2f, 0.06f},
             {0, 0, -side * 18});
        Part("Eye", PrimitiveType::Sphere, c.eyes, head, {side * 0.16f, 0.06f, 0.31f}, {0.12f, 0.15f, 0.08f});
    }
    Part("Snout", PrimitiveType::Sphere, kSnout, head, {0, -0.1f, 0.32f}, {0.26f, 0.16f, 0.12f});
    Part("Nose", PrimitiveType::Sphere, kPink, head, {0, -0.04f, 0.38f}, {0.07f, 0.05f, 0.05f});

    Transform* tail = Node("Tail", body, kTail, kTailTilt);
    Part("TailFur", PrimitiveType::Capsule, c.fur, tail, {0, 0.26f, 0}, {0.11f, 0.16f, 0.11f});

    auto* anim = root->AddComponent<engine::Animation>();
    AddClips(*anim);
    return root;
}

}  // namespace game::NekoTankModel
