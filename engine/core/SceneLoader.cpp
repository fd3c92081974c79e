/*
 * Picks the loader per thread: the installed one if set, else a thread-local plain loader that
 * passes the name to the current engine.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
thread_local SceneLoader* t_installed = nullptr;
}

SceneLoader& SceneLoader::Current()
{
    thread_local PlainSceneLoader plain;
    return t_installed ? *t_installed : plain;
}

void SceneLoader::Install(SceneLoader* loader) { t_installed = loader; }

void PlainSceneLoader::LoadLevel(const std::string& name) { Engine::Current().LoadScene(name); }

}  // namespace engine
