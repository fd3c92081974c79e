/*
 * Applies the frame rate, background and sleep settings, then asks the scene manager for the login
 * scene, or logs an error when there is no manager.
 */
#include "game/foundation/BootScene.h"

#include "common/Log.h"
#include "engine/core/Application.h"
#include "game/foundation/MySceneManager.h"

namespace game {

void BootScene::Start()
{
    Application::SetTargetFrameRate(30);
    Application::SetRunInBackground(true);
    Application::SetSleepTimeout(Application::kSleepNever);
    if (MySceneManager* manager = MySceneManager::Instance())
        manager->LoadScene(MySceneManager::Scene::Login, 0.5f);
    else
        common::Log::Error("boot: no scene manager in the boot scene");
}

}  // namespace game
