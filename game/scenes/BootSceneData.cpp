#include "engine/core/Registry.h"
#include "game/foundation/BootScene.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/save/SaveDataManager.h"
#include "game/scenes/BootSceneData.h"
#include "game/scenes/GameScenes.h"

namespace game {

void RegisterBootScene()
{
    Scenes::Register(kBootSceneName, [] {
        GameObject* manager = GameObject::Create("MySceneManager");
        manager->AddComponentWith<MySceneManager>([](MySceneManager& m) { m._dontDestroyOnLoad = true; });
        // Before the sound manager, which reads the saved switches.
        GameObject::Create("SaveDataManager")->AddComponentWith<SaveDataManager>([](SaveDataManager& m) { m._dontDestroyOnLoad = true; });
        // Sound lives for the whole run: music carries on across scene loads.
        ObjectTemplates::Instantiate("SoundManager")->DontDestroyOnLoad();
        // The web session and the user record outlive every scene from the login on.
        ObjectTemplates::Instantiate("WebServices");
        // The room and chat connections carry over from the lobby into the battle and back.
        GameObject::Create("RealtimeNetworkManager")->AddComponentWith<RealtimeNetworkManager>([](RealtimeNetworkManager& m) {
            m._dontDestroyOnLoad = true;
        });
        GameObject::Create("BootScene")->AddComponent<BootScene>();
    });
}

}  // namespace game
