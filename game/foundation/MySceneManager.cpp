/*
 * Runs a scene change as a coroutine that fades out, loads the level and fades back in, one step
 * per frame. The coroutine only writes isFading and fadeAlpha; OnGUI reads them and draws the
 * full-screen cover. The current scene number changes after the LoadLevel call, so it still names
 * the old scene during the fade-out.
 */
#include "game/foundation/MySceneManager.h"

#include "engine/core/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/render/Gui.h"

namespace game {

const std::array<const char*, 5> MySceneManager::t_SceneNames = {"splash", "title", "login", "room", "inGame"};

// Scene::MAX is 5, one past the last entry, so at() throws std::out_of_range for it.
const char* MySceneManager::GetSceneName(Scene scene) { return t_SceneNames.at(static_cast<size_t>(scene)); }

MySceneManager::Scene MySceneManager::GetSceneNoFromName(const std::string& name)
{
    for (size_t i = 0; i < t_SceneNames.size(); ++i)
        if (name == t_SceneNames[i]) return static_cast<Scene>(i);
    // An unknown name is not reported; it yields Splash, just as "splash" does.
    return Scene::Splash;
}

void MySceneManager::LoadScene(Scene eSceneNo, float interval) { StartCoroutine(TransScene(eSceneNo, interval)); }

Task MySceneManager::TransScene(Scene eSceneNo, float interval)
{
    // Looked up first, so that an invalid scene throws before any fade state is touched.
    const std::string name = GetSceneName(eSceneNo);
    // An interval of 0 jumps straight to the end of each fade instead of dividing by it.
    auto fraction = [interval](float time) { return interval > 0 ? time / interval : 1.0f; };
    isFading = true;
    float time = 0;
    while (time < interval) {
        fadeAlpha = Mathf::Lerp(0, 1, fraction(time));
        time += Time::DeltaTime();
        co_await NextFrame();
    }
    SceneLoader::Current().LoadLevel(name);
    m_eCurrentSceneNo = eSceneNo;
    time = 0;
    // With <= even an interval of 0 gets one pass, which sets fadeAlpha to 0.
    while (time <= interval) {
        fadeAlpha = Mathf::Lerp(1, 0, fraction(time));
        time += Time::DeltaTime();
        co_await NextFrame();
    }
    isFading = false;
}

void MySceneManager::OnGUI()
{
    if (!isFading) return;
    fadeColor.a = fadeAlpha;
    Gui::DrawTexture(Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())),
                     Texture::White(), fadeColor);
}

}  // namespace game
