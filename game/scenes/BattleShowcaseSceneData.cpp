// "battleShowcase": every item type, box kind and shot kind side by side, to judge their
// looks from about the follow camera's distance (pomtaro --offscreen --scene battleShowcase
// --frames 40 --screenshot FILE). Front row: the eight stat items; middle row: the six
// special weapons; back: the three box kinds; above: the shots, held still.
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "game/battle/BaseItem.h"
#include "game/battle/BaseShot.h"
#include "game/battle/GameDef.h"
#include "game/battle/ItemBox.h"
#include "game/scenes/BattleArena.h"
#include "game/scenes/BattleShowcaseSceneData.h"

namespace game {

namespace {

// Where the showcase stands in the arena: open floor between the boxes.
constexpr Vector3 kCenter{14, 0, -3};

void BuildShowcase()
{
    BattleArena::Build();
    GameObject::Create("GameDef")->AddComponent<GameDef>();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponentWith<Camera>([](Camera& c) {
        c.fieldOfView = 55;
        c.farClip = 400;
    });
    camGo->GetTransform()->SetPosition(kCenter + Vector3{0, 5.2f, -8.5f});
    camGo->GetTransform()->LookAt(kCenter + Vector3{0, 0.9f, 2.2f});

    for (int type = 0; type < ItemManager::t_itemTypeCount; ++type) {
        const bool common = type < 8;
        const int column = common ? type : type - 8;
        const int columns = common ? 8 : 6;
        Vector3 pos = kCenter + Vector3{(column - (columns - 1) * 0.5f) * 1.3f, 0, common ? -1.0f : 1.4f};
        GameObject* go = ObjectTemplates::Instantiate("Item");
        go->GetComponent<BaseItem>()->Respawn(static_cast<ItemManager::eItemType>(type), pos, -1);
    }
    for (int kind = 0; kind < ItemBoxManager::t_itemBoxTypeCount; ++kind) {
        GameObject* go = ObjectTemplates::Instantiate("ItemBox");
        go->GetTransform()->SetPosition(kCenter + Vector3{-4.2f + kind * 3.2f, 0, 4});
        go->GetTransform()->SetLocalScale({1.6f, 1.6f, 1.6f});
        go->GetComponent<ItemBox>()->SetBoxType(static_cast<ItemBoxManager::eItemBoxType>(kind));
    }
    ObjectTemplates::Instantiate("ShotManager");
    // Each shot template once, flying to the right and held in the air.
    const char* shots[] = {"ShotNormal", "ShotRocket", "ShotTwinRocket", "ShotTripleRocket", "ShotLaser",
                           "ShotMine", "ShotMineChildBomb", "ShotBomb", "ShotBombChildBomb"};
    const Vector3 places[] = {{-6.2f, 3.6f, 4}, {-4.5f, 3.2f, 6}, {-2.8f, 3.2f, 6}, {-1.2f, 3.2f, 6}, {0.6f, 3.2f, 6},
                              {6.5f, 0.02f, 1.2f}, {-9, 2.5f, 11}, {3.8f, 3.2f, 6}, {9, 2.5f, 11}};
    for (int i = 0; i < ShotManager::t_shotTypeCount; ++i) {
        GameObject* go = ObjectTemplates::Instantiate(shots[i]);
        auto* shot = go->GetComponent<BaseShot>();
        shot->_moveSpeed = 0;
        shot->_lifeTime = 1e6f;
        shot->_isLittleTrack = false;
        shot->SetUp(kCenter + places[i], 1, i, static_cast<ShotManager::eShotType>(i), {1, 0, 0}, 1000);
    }
}

}  // namespace

void RegisterBattleShowcaseScene() { Scenes::Register("battleShowcase", BuildShowcase); }

}  // namespace game
