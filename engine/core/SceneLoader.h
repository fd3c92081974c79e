#pragma once
// The call that loads a scene by name for a scene transition. The room-service client
// replaces the plain one so that it can hold incoming room messages until the load is done.
#include <string>

namespace engine {

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual void LoadLevel(const std::string& name) = 0;

    // The current engine's loader: the one installed, else the plain one.
    static SceneLoader& Current();
    // Installs a loader for the current engine (null restores the plain one). Not owned.
    static void Install(SceneLoader* loader);
};

// Loads the scene directly.
class PlainSceneLoader : public SceneLoader {
public:
    void LoadLevel(const std::string& name) override;
};

}  // namespace engine
