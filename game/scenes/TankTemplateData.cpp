// The tank ("Player"): the controller and sensor on the root, the visible parts under
// "Objects" (the cat model goes into "CharacterParent"), dust and turbo particles, the
// muzzle, the name plate with life bar, badge place and chat balloon, and the solid
// "Collision" block that nearby tanks bump into and stand on. The
// character holder ("PlayerCharacter") and the five cat models are templates of their own.
#include <array>

#include "engine/core/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/Gauge.h"
#include "game/hud/PlayerUI.h"
#include "game/assets/NekoTankModel.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerCharacter.h"
#include "game/scenes/PlayerPlateData.h"
#include "game/scenes/TankTemplateData.h"

namespace game {

namespace {

// The position in this list is the kind number given to NekoTankModel::Build, and the same list
// fills the holder's prefabs, so index i there names the template that builds kind i. A name left
// out would leave a null pointer at the end, since std::array fills missing entries with null.
const std::array<const char*, NekoTankModel::kKinds> t_modelNames = {"NekoSironeko", "NekoKuroneko", "NekoAkaneko",
                                                                     "NekoMidorineko", "NekoAoneko"};

// Position and angles are local, so each offset passed in is measured from the given parent, not
// from the world origin.
GameObject* Child(const char* name, Transform* parent, Vector3 pos, Vector3 euler = {})
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(pos);
    go->GetTransform()->SetLocalEulerAngles(euler);
    return go;
}

// Stays quiet until something starts it, because playOnAwake is off. At 16 particles a second
// living at most 0.8 seconds, about 13 are alive at once, well below the cap of 40. Start and end
// colours differ in alpha alone, so the dust fades without changing hue.
ParticleSystem* Dust(Transform* parent)
{
    return Child("MoveParticle", parent, {0, 0.08f, -0.72f}, {-60, 0, 0})->AddComponentWith<ParticleSystem>([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.emissionRate = 16;
        p.startLifetimeMin = 0.5f;
        p.startLifetimeMax = 0.8f;
        p.startSpeedMin = 0.6f;
        p.startSpeedMax = 1.2f;
        p.startSizeMin = 0.25f;
        p.startSizeMax = 0.45f;
        p.endSizeScale = 2.2f;
        p.shapeRadius = 0.35f;
        p.coneAngle = 35;
        p.gravity = {0, 0.4f, 0};
        p.startColor = {0.84f, 0.78f, 0.64f, 0.75f};
        p.endColor = {0.84f, 0.78f, 0.64f, 0};
        p.maxParticles = 40;
    });
}

// The flame gets its short, tight look from brief lives: 50 a second for at most 0.3 seconds keeps
// about 15 alive, so the cap of 40 is not reached. Raising rate or lifetime means checking that
// product against the cap again.
ParticleSystem* TurboFlame(Transform* parent)
{
    return Child("MoveTurboParticle", parent, {0, 0.5f, -0.7f}, {-90, 0, 0})->AddComponentWith<ParticleSystem>([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.emissionRate = 50;
        p.startLifetimeMin = 0.18f;
        p.startLifetimeMax = 0.3f;
        p.startSpeedMin = 2.5f;
        p.startSpeedMax = 4;
        p.startSizeMin = 0.22f;
        p.startSizeMax = 0.32f;
        p.endSizeScale = 0.3f;
        p.shapeRadius = 0.08f;
        p.coneAngle = 12;
        p.gravity = {0, 0, 0};
        p.startColor = {1, 0.78f, 0.3f, 1};
        p.endColor = {1, 0.3f, 0.1f, 0};
        p.additive = true;
        p.maxParticles = 40;
    });
}

GameObject* BuildTank(Transform* parent)
{
    GameObject* go = GameObject::Create("Player", parent);
    go->SetActive(false);  // the sensors below are collected when it is switched on
    go->SetLayer(GameDef::t_layerIndexPlayer);
    Transform* root = go->GetTransform();
    // The height is twice the radius, so the capsule is a plain sphere, and its centre at 0.55
    // puts the lowest point at 0, level with the root.
    auto* cc = go->AddComponentWith<CharacterController>([](CharacterController& c) {
        c.center = {0, 0.55f, 0};
        c.height = 1.1f;
        c.radius = 0.55f;
    });
    go->AddComponent<CommonSensor>();

    GameObject* objects = Child("Objects", root, {});
    GameObject* characterParent = Child("CharacterParent", objects->GetTransform(), {});
    ParticleSystem* dust = Dust(objects->GetTransform());
    ParticleSystem* turbo = TurboFlame(objects->GetTransform());
    // The muzzle hangs from the root, not from "Objects", so it does not follow changes made to
    // the visible parts' parent.
    GameObject* muzzle = Child("ShotPos", root, NekoTankModel::kMuzzle);

    GameObject* collision = Child("Collision", root, {});
    // A layer of its own lets the block be told apart from the root, which is on the player layer.
    collision->SetLayer(GameDef::t_layerIndexPlayerGround);
    collision->AddComponentWith<BoxCollider>([](BoxCollider& b) {
        // Reaches from 0.48 - 0.475 = 0.005 up to 0.955, and 0.55 to each side, the same as the
        // controller's radius.
        b.center = {0, 0.48f, 0};
        b.size = {1.1f, 0.95f, 1.45f};
    });

    PlayerPlate plate = BuildPlayerPlate(root);

    // The lambda captures by reference, so it must run before BuildTank returns. The children and
    // the plate are built first because their pointers are copied in here.
    go->AddComponentWith<Player>([&](Player& p) {
        p._characterController = cc;
        // Given as a template name, which must match the one used in RegisterTankTemplates.
        p._characterPrefab = "PlayerCharacter";
        p._characterParent = characterParent;
        p._moveParticle = dust;
        p._moveTurboParticle = turbo;
        p._shotPos = muzzle;
        p._objectsParent = objects;
        p._collisionParent = collision;
        p._playerUI = plate.ui;
        p._HPGauge = plate.hpGauge;
        p._badgePrefab = "RankBadge";
        p._badgePos = plate.badgePos->GetGameObject();
        p._chatBalloon = plate.chatBalloon;
        p._textChatBalloon = plate.chatText;
    });
    // Switched on last, when the children and the references of Player are in place.
    go->SetActive(true);
    return go;
}

GameObject* BuildCharacterHolder(Transform* parent)
{
    GameObject* go = GameObject::Create("PlayerCharacter", parent);
    go->AddComponentWith<PlayerCharacter>([go](PlayerCharacter& pc) {
        pc._characterPrefabs.assign(t_modelNames.begin(), t_modelNames.end());
        // The holder names itself as the parent for the cat model.
        pc._characterParent = go;
    });
    return go;
}

}  // namespace

void RegisterTankTemplates()
{
    // The kind is captured by value because the stored builder outlives the loop; kind 2, for
    // example, ties "NekoAkaneko" to Build(2, parent).
    for (int kind = 0; kind < NekoTankModel::kKinds; ++kind)
        ObjectTemplates::Register(t_modelNames[kind], [kind](Transform* parent) { return NekoTankModel::Build(kind, parent); });
    ObjectTemplates::Register("PlayerCharacter", BuildCharacterHolder);
    ObjectTemplates::Register("Player", BuildTank);
}

}  // namespace game
