// The battle scene: the arena, the interface, and the scene's managers.
#include <functional>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/audio/SoundManager.h"
#include "game/battle/GameDef.h"
#include "game/battle/GameOver.h"
#include "game/battle/GameManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/IngameCamera.h"
#include "game/foundation/MySceneManager.h"
#include "game/scenes/BattleArena.h"
#include "game/scenes/BattleHudData.h"
#include "game/scenes/BattleTankData.h"
#include "game/scenes/ChatPanelData.h"
#include "game/scenes/InGameSceneData.h"
#include "game/scenes/LobbyPopupTemplates.h"
#include "game/scenes/MasterModeData.h"
#include "game/scenes/ShareAdsData.h"
#include "game/share/SimpleScreenShot.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

std::function<void()> Template(const char* name)
{
    return [name] { ObjectTemplates::Instantiate(name); };
}

// The scene's managers and services, built in this order, one line each. The practice
// setup comes first: with no room service it opens a room on this device.
const std::vector<std::function<void()>>& InGameManagers()
{
    static const std::vector<std::function<void()>> parts = {
        [] { AddPracticeSetup(); },
        // A battle begun straight on this device (pomtaro --scene inGame) has no sound manager
        // from the boot scene; it makes the one that the rest of the run keeps.
        [] {
            if (!SoundManager::Instance()) ObjectTemplates::Instantiate("SoundManager")->DontDestroyOnLoad();
        },
        [] { GameObject::Create("GameDef")->AddComponent<GameDef>(); },
        Template("EffectManager"),
        Template("NumEffectManager"),
        Template("ShotManager"),
        Template("ItemManager"),
        Template("ItemBoxManager"),
        AddPlayerManagers,
        [] { AddIngameCamera(); },
        [] { GameObject::Create("SimpleScreenShot")->AddComponent<SimpleScreenShot>(); },
        AddPostManager,
        [] { GameObject::Create("GameManager")->AddComponent<GameManager>(); },
    };
    return parts;
}

void BuildInGameScene()
{
    BattleArena::Parts arena = BattleArena::Build();
    for (const auto& add : InGameManagers()) add();
    BattleHud hud = BuildBattleHud();
    Transform* hudCanvas = hud.gameOver->GetTransform()->Parent();
    AddAdMobManager(nullptr);  // interstitials on continue
    BuildMasterMode(hudCanvas, {0, 1}, {20, -216}, true);
    AddBattleChatAndVote();
    CreatePopupLayer();
    // The network overlay, for the notice while a dropped connection is tried again.
    ObjectTemplates::Instantiate("Networking");
    // Last: entering the scene checks the room the practice setup may have opened.
    GameObject::Create("InGameScene")->AddComponentWith<InGameScene>([&](InGameScene& s) {
        s._camera = IngameCamera::Instance();
        s._gameOver = hud.gameOver;
        s._light = Light::Main();
        s._safezoneBlue = arena.safezoneBlue;
        s._safezoneRed = arena.safezoneRed;
        s._safezoneCol = arena.safezoneCol;
    });
}

}  // namespace

void RegisterInGameScene() { Scenes::Register(MySceneManager::GetSceneName(MySceneManager::Scene::InGame), BuildInGameScene); }

}  // namespace game
