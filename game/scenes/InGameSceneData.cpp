// The battle scene: the arena, the interface, and the scene's managers.
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "game/battle/GameDef.h"
#include "game/foundation/MySceneManager.h"
#include "game/scenes/BattleArena.h"
#include "game/scenes/GameScenes.h"

namespace game {

namespace {

// The scene's managers and services, built in this order: each is the object template of
// that name. One line each.
const char* const kInGameManagers[] = {
    "EffectManager",
    "NumEffectManager",
    "ShotManager",
    "ItemManager",
    "ItemBoxManager",
};

void BuildInGameScene()
{
    GameObject::Create("GameDef")->AddComponent<GameDef>();
    BattleArena::Build();
    for (const char* name : kInGameManagers) ObjectTemplates::Instantiate(name);
    // Until a follow camera takes over: the spawn seen from behind.
    if (!Camera::Main()) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>();
        cam->GetTransform()->SetPosition({-0.5f, 7, -12});
        cam->GetTransform()->LookAt({-0.5f, 0.5f, 3});
    }
}

}  // namespace

void RegisterInGameScene() { Scenes::Register(MySceneManager::GetSceneName(MySceneManager::Scene::InGame), BuildInGameScene); }

}  // namespace game
