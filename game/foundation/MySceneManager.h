#pragma once
// Moves between the game's scenes with a fade to black and back.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class MySceneManager : public SingletonMonoBehaviour<MySceneManager> {
public:
    enum class Scene { Splash = 0, Title = 1, Login = 2, Room = 3, InGame = 4, MAX = 5 };
    static const std::array<const char*, 5> t_SceneNames;

    static const char* GetSceneName(Scene scene);
    static Scene GetSceneNoFromName(const std::string& name);

    Scene GetCurrentSceneNo() const { return m_eCurrentSceneNo; }
    const char* GetCurrentSceneName() const { return GetSceneName(m_eCurrentSceneNo); }

    // Starts the transition and returns at once.
    void LoadScene(Scene eSceneNo, float interval);

    float fadeAlpha = 0;
    bool isFading = false;
    Color fadeColor = Color::Black();

    void OnGUI() override;

private:
    Task TransScene(Scene eSceneNo, float interval);

    Scene m_eCurrentSceneNo = Scene::Splash;
};

}  // namespace game
