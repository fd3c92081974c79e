/*
 * Finds the main light by scanning the scene on each call, and keeps a separate set of render
 * settings per thread.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"

namespace engine {

Light* Light::Main()
{
    for (Light* l : Engine::Current().FindObjectsOfType<Light>())
        if (l->Enabled()) return l;
    return nullptr;
}

namespace RenderSettings {
Values& Current()
{
    thread_local Values values;
    return values;
}
}  // namespace RenderSettings

}  // namespace engine
