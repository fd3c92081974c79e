#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "game/GameBase.h"
#include "game/scenes/GameScenes.h"

namespace game {

void RegisterLoginScene()
{
    Scenes::Register("login", [] { GameObject::Create("Main Camera")->AddComponent<Camera>(); });
}

}  // namespace game
