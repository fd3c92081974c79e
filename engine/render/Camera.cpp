#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace engine {

Camera* Camera::Main()
{
    Camera* first = nullptr;
    for (Camera* c : Engine::Current().FindObjectsOfType<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->GetGameObject()->Name() == "Main Camera") return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace engine
