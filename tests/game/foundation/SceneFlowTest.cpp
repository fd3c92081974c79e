// Scene names, the boot fade frame by frame, singletons, and two clients side by side.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Gui.h"
#include "game/foundation/MySceneManager.h"
#include "game/scenes/GameScenes.h"

using namespace game;
using Scene = MySceneManager::Scene;

TEST(SceneNames, LookupsBothWays)
{
    const std::pair<Scene, const char*> table[] = {
        {Scene::Splash, "splash"}, {Scene::Title, "title"}, {Scene::Login, "login"},
        {Scene::Room, "room"},     {Scene::InGame, "inGame"},
    };
    for (auto [scene, name] : table) {
        EXPECT_STREQ(MySceneManager::GetSceneName(scene), name);
        EXPECT_EQ(MySceneManager::GetSceneNoFromName(name), scene);
    }
    // The name lookup is exact, including case and trailing blanks. Anything unknown falls back to
    // Splash, so the result alone does not tell an unknown name from "splash".
    for (const char* other : {"Room", "ingame", "", "room ", "boot"})
        EXPECT_EQ(MySceneManager::GetSceneNoFromName(other), Scene::Splash) << other;
}

namespace {
// Notes each load request with the frame it came in, then hands it to the plain loader so that the
// scene still changes.
struct CountingLoader : SceneLoader {
    std::vector<std::pair<std::string, long>> loads;  // scene and frame
    void LoadLevel(const std::string& name) override
    {
        loads.emplace_back(name, Time::FrameCount());
        PlainSceneLoader().LoadLevel(name);
    }
};
}  // namespace

TEST(SceneFlow, BootFadesIntoLoginFrameByFrame)
{
    Engine engine;
    RegisterGameScenes();
    ASSERT_TRUE(engine.LoadSceneNow(kBootSceneName));
    // Over the room client's loader, which the boot scene's connection manager brings.
    CountingLoader loader;
    SceneLoader::Install(&loader);

    std::vector<float> alphas;  // one per frame while something is drawn
    long loadFrame = -1, lastDrawFrame = -1;
    for (int frame = 1; frame <= 40; ++frame) {
        // The name is taken before the step so that the frame on which the scene changes can be
        // told by comparing afterwards.
        const std::string before = engine.SceneName();
        engine.Step(1.0f / 30.0f);
        const auto& calls = engine.Get<GuiQueue>()->Calls();
        if (!calls.empty()) {
            // A frame that draws the fade must hold a single call: a white texture over the whole
            // screen, tinted black, whose alpha is the fade's progress.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].screenRect, Rect(0, 0, 1280, 720));
            EXPECT_EQ(calls[0].texture, Texture::White());
            EXPECT_EQ(calls[0].color.r + calls[0].color.g + calls[0].color.b, 0);
            alphas.push_back(calls[0].color.a);
            lastDrawFrame = frame;
        }
        if (before != engine.SceneName()) loadFrame = frame;
    }
    // The loader is a local declared after the engine and so is destroyed before it. It is
    // uninstalled here so that no pointer to it stays behind.
    SceneLoader::Install(nullptr);

    ASSERT_EQ(loader.loads.size(), 1u);
    EXPECT_EQ(loader.loads[0].first, "login");
    // The frame count seen inside the request equals the loop's frame number, so the request and
    // the change of scene name fall in the same step.
    EXPECT_EQ(loader.loads[0].second, loadFrame);
    EXPECT_EQ(engine.SceneLoadCount(), 2);  // boot, then login once
    EXPECT_EQ(engine.SceneName(), "login");

    // Rises for about 15 frames, fully opaque on the load frame, falls for about 16.
    const auto peak = std::find(alphas.begin(), alphas.end(), 1.0f);
    // The search is for exactly 1.0, since a fade that stopped just short of opaque would let the
    // scene change show through.
    ASSERT_NE(peak, alphas.end());
    // The peak's index equals the number of frames drawn before it. The fall leaves the peak
    // itself out, hence the extra - 1.
    const long rise = peak - alphas.begin();
    const long fall = static_cast<long>(alphas.size()) - rise - 1;
    // Drawing starts on frame 1 with alpha 0, so the drawn frame at index rise is frame rise + 1.
    // With a rise of 15, the opaque frame and the load are both frame 16.
    EXPECT_EQ(rise + 1, loadFrame);
    EXPECT_NEAR(rise, 15, 1);
    EXPECT_NEAR(fall, 16, 1);
    EXPECT_EQ(alphas.front(), 0.0f);
    for (long i = 1; i < rise; ++i) EXPECT_GT(alphas[i], alphas[i - 1]);
    // The strict comparison starts right after the peak, so a second fully opaque frame would fail
    // here.
    for (long i = rise + 1; i < static_cast<long>(alphas.size()); ++i) EXPECT_LT(alphas[i], alphas[i - 1]);
    EXPECT_GE(alphas.back(), 0.0f);

    MySceneManager* manager = MySceneManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->isFading);
    // About 15 + 1 + 16 = 32 frames are drawn, so the 40 steps of the loop leave room to see that
    // drawing has stopped.
    EXPECT_LT(lastDrawFrame, 40);
    EXPECT_EQ(manager->GetCurrentSceneNo(), Scene::Login);
    EXPECT_STREQ(manager->GetCurrentSceneName(), "login");
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_TRUE(Application::RunInBackground());
    EXPECT_EQ(Application::SleepTimeout(), Application::kSleepNever);
}

namespace {
// A minimal singleton whose update count shows whether the component is still being run.
struct Service : SingletonMonoBehaviour<Service> {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Singleton, DuplicatesRemoveTheirOwnComponent)
{
    Engine engine;
    EXPECT_EQ(Service::Instance(), nullptr);
    Service::SetActiveGameObject(false);  // no instance: nothing happens

    GameObject* first = GameObject::Create("first");
    Service* a = first->AddComponent<Service>();
    GameObject* second = GameObject::Create("second");
    Service* b = second->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), a);
    // The later component gives way as soon as it is added, but it is just marked at this point.
    // The frames run below complete the removal.
    EXPECT_TRUE(b->IsDestroyPending());
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(second->GetComponent<Service>(), nullptr);  // the component only
    // Both game objects remain, because the duplicate takes away its component and not the object
    // that carries it.
    EXPECT_EQ(engine.ObjectCount(), 2u);

    Service::SetActiveGameObject(false);
    EXPECT_FALSE(first->ActiveSelf());
    // The object is inactive at this moment, so the singleton must stay reachable while switched
    // off, or it could not be switched on again.
    Service::SetActiveGameObject(true);
    EXPECT_TRUE(first->ActiveSelf());

    // Once destroyed, Instance searches again.
    Object::Destroy(first);
    // Destroy is deferred, so a step has to run before Instance can be expected to return null.
    engine.Step(0.02f);
    EXPECT_EQ(Service::Instance(), nullptr);
    Service* c = GameObject::Create("third")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), c);
}

TEST(Singleton, SurvivorKeepsItsPlaceWhenTheNextSceneHoldsACopy)
{
    Engine engine;
    // Both scenes are built by the same function, so entering the second one creates a second
    // Service while the first has survived the change.
    auto build = [] {
        GameObject::Create("manager")->AddComponentWith<Service>([](Service& s) { s._dontDestroyOnLoad = true; });
    };
    Scenes::Register("test.singleton.a", build);
    Scenes::Register("test.singleton.b", build);
    ASSERT_TRUE(engine.LoadSceneNow("test.singleton.a"));
    Service* original = Service::Instance();
    ASSERT_NE(original, nullptr);
    engine.LoadScene("test.singleton.b");
    // Unlike LoadSceneNow, LoadScene needs frames to take effect. The steps cover the load itself
    // and the removal of the duplicate component.
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(Service::Instance(), original);
    EXPECT_EQ(engine.FindObjectsOfType<Service>().size(), 1u);
    EXPECT_EQ(engine.RootObjects().size(), 2u);  // the copy's object stays, without its component
}

// One client per thread: each engine has its own scene manager, and the cached Instance of
// one thread is never seen by the other.
TEST(TwoClients, EnginesOnTwoThreadsDoNotSeeEachOther)
{
    // Registration happens once, before the threads start, so the two clients do not register at
    // the same time.
    RegisterGameScenes();
    // Both clients arrive at the barrier twice: once around the first Instance call and once at
    // the end. The counts must match, or one thread would wait forever.
    std::barrier sync(2);
    struct Result {
        MySceneManager* first = nullptr;
        MySceneManager* last = nullptr;
        std::string scene;
        bool fading = true;
        Scene current = Scene::Splash;
        size_t managers = 0;
    };
    // Each thread writes just its own element and the main thread reads after both joins, so no
    // lock is needed.
    Result results[2];
    auto client = [&](int index, int frames) {
        Engine engine;
        engine.LoadSceneNow(kBootSceneName);
        // Client 0 caches its Instance before client 1 asks for its own.
        if (index == 1) sync.arrive_and_wait();
        results[index].first = MySceneManager::Instance();
        if (index == 0) sync.arrive_and_wait();
        engine.RunFrames(frames, 1.0f / 30.0f);
        results[index].last = MySceneManager::Instance();
        results[index].scene = engine.SceneName();
        results[index].fading = results[index].last->isFading;
        results[index].current = results[index].last->GetCurrentSceneNo();
        results[index].managers = engine.FindObjectsOfType<MySceneManager>().size();
        sync.arrive_and_wait();  // both engines alive until both have looked
    };
    // The load comes at about frame 16. Client 0 runs 40 frames and ends in the login scene with
    // its fade over, while client 1 stops at frame 10, still fading in the boot scene.
    std::thread t0(client, 0, 40), t1(client, 1, 10);
    t0.join();
    t1.join();
    ASSERT_NE(results[0].first, nullptr);
    ASSERT_NE(results[1].first, nullptr);
    EXPECT_NE(results[0].first, results[1].first);
    for (auto& r : results) {
        // For client 0 this also shows that the manager outlives the change from boot to login.
        EXPECT_EQ(r.first, r.last);
        EXPECT_EQ(r.managers, 1u);
    }
    EXPECT_EQ(results[0].scene, "login");
    EXPECT_FALSE(results[0].fading);
    EXPECT_EQ(results[0].current, Scene::Login);
    EXPECT_EQ(results[1].scene, kBootSceneName);
    EXPECT_TRUE(results[1].fading);
    // A client still in the boot scene reports Splash, the same value that unknown scene names map
    // to.
    EXPECT_EQ(results[1].current, Scene::Splash);
}
