// The item template (one object that can show any of the fourteen types) and the item
// manager. Each type has its own shape and colour, readable from the follow camera: the stat
// items stand on a soft disc of their colour, the special weapons on a golden one that
// sparkles.
#include <functional>

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/assets/BattleModels.h"
#include "game/battle/BaseItem.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/ItemManager.h"
#include "game/hud/TransformAddtive.h"
#include "game/scenes/ItemTemplateData.h"

namespace game {

namespace {

using BattleModels::Look;
using BattleModels::Part;
using P = PrimitiveType;
// Shared by the item's root, its sensor and each look, so they change layer together.
constexpr int kItemLayer = GameDef::t_layerIndexItem;

// Two overlapping spheres form the lobes and a cone turned upside down the point. Offsets and
// sizes grow with s, but the place itself doesn't: at 1.4 the lobes sit 0.14 to either side and
// are 0.392 wide, so they overlap by 0.112.
void Heart(Transform* t, Color c, Vector3 at, float s)
{
    Part(t, P::Sphere, {c, 0.2f}, at + Vector3{-0.1f, 0.06f, 0} * s, Vector3{0.28f, 0.28f, 0.2f} * s);
    Part(t, P::Sphere, {c, 0.2f}, at + Vector3{0.1f, 0.06f, 0} * s, Vector3{0.28f, 0.28f, 0.2f} * s);
    Part(t, P::Cone, {c, 0.2f}, at + Vector3{0, -0.13f, 0} * s, Vector3{0.46f, 0.3f, 0.2f} * s, {0, 0, 180});
}

// The depth is not multiplied by s, so a caller can layer two crosses by giving them different
// depths.
void Plus(Transform* t, Look look, Vector3 at, float s, float depth = 0.12f)
{
    Part(t, P::Box, look, at, Vector3{0.5f * s, 0.16f * s, depth});
    Part(t, P::Box, look, at, Vector3{0.16f * s, 0.5f * s, depth});
}

const Look kWhite{{1, 1, 1}, 0.3f};
const Color kGold{1, 0.8f, 0.25f};

void LifeUp(Transform* t)
{
    Heart(t, {0.95f, 0.15f, 0.25f}, {0, 0, 0}, 1.4f);
    Plus(t, kWhite, {0.22f, 0.24f, 0.06f}, 0.45f, 0.08f);
}

void LifeChargeUp(Transform* t)
{
    Plus(t, {{1, 1, 1}}, {0, 0, 0}, 1.15f, 0.12f);
    // The green cross is smaller but deeper than the white one: 0.16 against 0.12 brings it 0.02
    // out of each face, and the white stays visible as a rim.
    Plus(t, {{0.2f, 0.85f, 0.35f}, 0.2f}, {0, 0, 0}, 0.95f, 0.16f);
}

void MoveSpeedUp(Transform* t)
{
    const Look cyan{{0.25f, 0.8f, 1}, 0.25f};
    // The two cones sit at y -0.12 and 0.14, one above the other, as a double arrow over the short
    // shaft.
    for (int i = 0; i < 2; ++i)
        Part(t, P::Cone, cyan, {0, -0.12f + 0.26f * i, 0}, {0.45f, 0.3f, 0.18f});
    Part(t, P::Box, cyan, {0, -0.3f, 0}, {0.14f, 0.2f, 0.14f});
}

void AttackPowerUp(Transform* t)
{
    Part(t, P::Box, {{0.85f, 0.88f, 0.92f}, 0.1f}, {0, 0.12f, 0}, {0.12f, 0.5f, 0.04f});
    Part(t, P::Cone, {{0.85f, 0.88f, 0.92f}, 0.1f}, {0, 0.42f, 0}, {0.12f, 0.1f, 0.04f});
    Part(t, P::Box, {{1, 0.45f, 0.1f}, 0.2f}, {0, -0.14f, 0}, {0.36f, 0.07f, 0.1f});
    Part(t, P::Cylinder, {{0.45f, 0.25f, 0.12f}}, {0, -0.26f, 0}, {0.08f, 0.1f, 0.08f});
    Part(t, P::Sphere, {{1, 0.45f, 0.1f}, 0.2f}, {0, -0.38f, 0}, {0.1f, 0.1f, 0.1f});
}

void AttackCountUp(Transform* t)
{
    // The rounds stand at x -0.17, 0 and 0.17, and their width of 0.13 leaves a gap of 0.04
    // between neighbours.
    for (int i = -1; i <= 1; ++i) {
        Part(t, P::Cylinder, {{1, 0.82f, 0.2f}, 0.15f}, {0.17f * i, -0.08f, 0}, {0.13f, 0.16f, 0.13f});
        Part(t, P::Capsule, {{0.85f, 0.5f, 0.25f}}, {0.17f * i, 0.12f, 0}, {0.13f, 0.1f, 0.13f});
    }
}

void AttackChargeUp(Transform* t)
{
    const Look purple{{0.65f, 0.35f, 0.95f}, 0.25f};
    // Turned over and centred at 0.12 with a height of 0.24, this cone has its tip at 0, where it
    // meets the tip of the lower one to form an hourglass.
    Part(t, P::Cone, purple, {0, 0.12f, 0}, {0.34f, 0.24f, 0.34f}, {0, 0, 180});
    Part(t, P::Cone, purple, {0, -0.12f, 0}, {0.34f, 0.24f, 0.34f});
    Part(t, P::Cylinder, {{0.95f, 0.85f, 0.55f}}, {0, 0.26f, 0}, {0.42f, 0.03f, 0.42f});
    Part(t, P::Cylinder, {{0.95f, 0.85f, 0.55f}}, {0, -0.26f, 0}, {0.42f, 0.03f, 0.42f});
}

void TurboTimeUp(Transform* t)
{
    Part(t, P::Cylinder, {{0.2f, 0.35f, 0.9f}, 0.15f}, {0, -0.12f, 0}, {0.32f, 0.16f, 0.32f});
    Part(t, P::Cylinder, {{0.75f, 0.78f, 0.82f}}, {0, 0.06f, 0}, {0.16f, 0.04f, 0.16f});
    Part(t, P::Cone, {{0.5f, 0.8f, 1}, 1.2f, true}, {0, 0.25f, 0}, {0.2f, 0.3f, 0.2f});
    Part(t, P::Cone, {{1, 1, 1}, 1.5f, true}, {0, 0.2f, 0}, {0.1f, 0.16f, 0.1f});
}

void TurboChargeUp(Transform* t)
{
    const Look bolt{{1, 0.9f, 0.2f}, 0.5f};
    Part(t, P::Box, bolt, {0.04f, 0.2f, 0}, {0.1f, 0.3f, 0.14f}, {0, 0, -25});
    Part(t, P::Box, bolt, {0, 0.02f, 0}, {0.28f, 0.08f, 0.14f});
    Part(t, P::Box, bolt, {-0.04f, -0.17f, 0}, {0.1f, 0.3f, 0.14f}, {0, 0, -25});
    // The angle of 155 is 180 less 25: the tip is flipped to point down and keeps the slant of the
    // two strokes above.
    Part(t, P::Cone, bolt, {-0.1f, -0.35f, 0}, {0.12f, 0.12f, 0.14f}, {0, 0, 155});
}

// Special weapons stand upright so that their rockets, beam, mine and bomb read at once.
void Rockets(Transform* t, Color c, int count)
{
    for (int i = 0; i < count; ++i) {
        // Spreads the rockets evenly around the centre: one stands at 0, two at -0.11 and 0.11,
        // three at -0.22, 0 and 0.22.
        float x = (i - (count - 1) * 0.5f) * 0.22f;
        GameObject* holder = GameObject::Create("Rocket", t);
        holder->GetTransform()->SetLocalPosition({x, 0, 0});
        // The quarter turn about x stands the model upright, and the z angle fans the group out:
        // 8.8, 0 and -8.8 degrees for three rockets, none for a single one.
        holder->GetTransform()->SetLocalEulerAngles({-90, 0, x * -40});
        BattleModels::Rocket(holder->GetTransform(), c, count == 1 ? 1.0f : 0.8f);
    }
}

void Laser(Transform* t)
{
    GameObject* holder = GameObject::Create("Beam", t);
    holder->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
    BattleModels::LaserBeam(holder->GetTransform(), 0.75f);
    Part(t, P::Cylinder, {{0.4f, 0.45f, 0.55f}}, {0, -0.3f, 0}, {0.3f, 0.06f, 0.3f});
}

void Mine(Transform* t)
{
    GameObject* holder = GameObject::Create("Mine", t);
    holder->GetTransform()->SetLocalEulerAngles({-35, 0, 0});
    BattleModels::Mine(holder->GetTransform());
}

void Bomb(Transform* t)
{
    GameObject* holder = GameObject::Create("Bomb", t);
    holder->GetTransform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    BattleModels::Bomb(holder->GetTransform());
}

// The builder is a std::function because the table mixes plain functions with lambdas.
struct ItemLook {
    std::function<void(Transform*)> build;
    Color tint;  // the disc it stands on
};

// The row number is the item type, so the rows must keep the order of ItemManager::eItemType. A
// surplus row fails to compile, but a missing one leaves an empty builder that throws when
// ItemVisual calls it.
const ItemLook kLooks[ItemManager::t_itemTypeCount] = {
    {LifeUp, {0.95f, 0.3f, 0.35f}},
    {LifeChargeUp, {0.3f, 0.9f, 0.4f}},
    {MoveSpeedUp, {0.3f, 0.8f, 1}},
    {AttackPowerUp, {1, 0.5f, 0.15f}},
    {AttackCountUp, {1, 0.85f, 0.25f}},
    {AttackChargeUp, {0.7f, 0.4f, 1}},
    {TurboTimeUp, {0.3f, 0.45f, 1}},
    {TurboChargeUp, {1, 0.95f, 0.3f}},
    {[](Transform* t) { Rockets(t, {0.9f, 0.18f, 0.12f}, 1); }, kGold},
    {[](Transform* t) { Rockets(t, {1, 0.62f, 0.1f}, 2); }, kGold},
    {[](Transform* t) { Rockets(t, {0.25f, 0.8f, 0.3f}, 3); }, kGold},
    {Laser, kGold},
    {Mine, kGold},
    {Bomb, kGold},
};

// The type indexes the table without a check and must lie from 0 to t_itemTypeCount - 1; the
// registration loop below keeps to that range.
GameObject* ItemVisual(Transform* parent, int type)
{
    GameObject* go = GameObject::Create(ItemManager::GetItemName(static_cast<ItemManager::eItemType>(type)), parent);
    go->SetLayer(kItemLayer);
    Transform* t = go->GetTransform();
    kLooks[type].build(t);
    const Color tint = kLooks[type].tint;
    // The looks hang under a parent raised by 0.65, so the disc at -0.55 ends up 0.1 above the
    // item's origin.
    Part(t, P::Cylinder, {tint, 0.8f, true, 0.45f}, {0, -0.55f, 0}, {0.9f, 0.01f, 0.9f});
    // The sparkle follows the rarity that ItemManager reports, while the disc's colour comes from
    // the table. Changing one doesn't change the other.
    if (ItemManager::GetItemRare(static_cast<ItemManager::eItemType>(type)) == ItemInfo::eRare::Rare) {
        BattleModels::Particles(t, "Sparkle", {0, -0.3f, 0},
                                {.rate = 14, .lifeMin = 0.5f, .lifeMax = 0.9f, .speedMin = 0.4f, .speedMax = 0.8f,
                                 .sizeMin = 0.08f, .sizeMax = 0.16f, .endSize = 1, .radius = 0.35f, .cone = 20,
                                 .start = {1, 0.95f, 0.6f, 1}, .end = {1, 0.7f, 0.2f, 0}});
    }
    return go;
}

// Registration and the item's prefab list both take their names from here, so the two can't drift
// apart; type 3 gives "ItemLook3".
std::string LookName(int type) { return "ItemLook" + std::to_string(type); }

// Builds the frame of an item without any look: a raised mesh parent, a sensor and the names of
// the looks.
GameObject* Item(Transform* parent)
{
    GameObject* root = GameObject::Create("Item", parent);
    root->SetLayer(kItemLayer);
    GameObject* meshParent = GameObject::Create("MeshParent", root->GetTransform());
    meshParent->GetTransform()->SetLocalPosition({0, 0.65f, 0});
    // The turning sits on the mesh parent, so the looks spin while the root and the sensor keep
    // still.
    meshParent->AddComponentWith<TransformAddtive>([](TransformAddtive& t) { t._addRotate = {0, 90, 0}; });
    GameObject* sensor = GameObject::Create("Sensor", root->GetTransform());
    sensor->SetLayer(kItemLayer);
    sensor->GetTransform()->SetLocalPosition({0, 0.5f, 0});
    sensor->AddComponentWith<SphereCollider>([](SphereCollider& s) {
        s.radius = 0.7f;
        // A trigger reports overlaps without blocking, so a tank can drive through the item.
        // Centred at 0.5 with a radius of 0.7, it covers heights from -0.2 to 1.2.
        s.isTrigger = true;
    });
    sensor->AddComponent<CommonSensor>();
    root->AddComponentWith<BaseItem>([&](BaseItem& item) {
        item._enableGroudCheck = false;
        item._meshParent = meshParent;
        // Pushed in type order, so a type's number is also its index in the list.
        for (int type = 0; type < ItemManager::t_itemTypeCount; ++type) item._meshPrefabs.push_back(LookName(type));
    });
    return root;
}

}  // namespace

void RegisterItemTemplates()
{
    // The lambda captures the type by value; it outlives the loop, and a reference would dangle.
    for (int type = 0; type < ItemManager::t_itemTypeCount; ++type)
        ObjectTemplates::Register(LookName(type), [type](Transform* parent) { return ItemVisual(parent, type); });
    ObjectTemplates::Register("Item", Item);
    ObjectTemplates::Register("ItemManager", [](Transform* parent) {
        GameObject* go = GameObject::Create("ItemManager", parent);
        auto* view = go->AddComponent<engine::net::RoomView>();
        go->AddComponentWith<ItemManager>([view](ItemManager& m) {
            m._realtimeView = view;
            // This must match the template name registered just above.
            m._itemPrefab = "Item";
        });
        return go;
    });
}

}  // namespace game
