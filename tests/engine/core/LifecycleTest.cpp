// Life cycle, destruction, lookup, scenes and templates of the engine core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

using namespace engine;

namespace {

// Shared by the components and the test bodies. It is global, so it outlives each test and has to
// be emptied before the next one.
std::vector<std::string> g_events;

// Turns every callback into a "tag:callback" entry in g_events, so one comparison checks both
// which calls came and in what order. The tag tells several recorders apart.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : _tag(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) { g_events.push_back(_tag + ":" + what); }
    std::string _tag;
};

// Has no behaviour; it gives the type lookups something to find.
class Marker : public Component {};

// googletest builds a new fixture for each test, so every test starts with its own engine and no
// objects left from another.
struct EngineTest : ::testing::Test {
    void SetUp() override { g_events.clear(); }
    Engine engine;
};

}  // namespace

TEST_F(EngineTest, LifeCycleOrderOverFrames)
{
    // With the fixed step equal to the frame step, each frame holds exactly one FixedUpdate, which
    // makes the expected list below predictable.
    engine.GetTime().fixedDeltaTime = 1.0f / 30.0f;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    // The first step runs Start ahead of FixedUpdate, Update and LateUpdate; the second repeats
    // the last three without Start.
    engine.Step(1.0f / 30.0f);
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update",
                                                  "r:LateUpdate", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    g_events.clear();
    // SetActive calls its handlers at once, while Destroy only marks the object. The list
    // therefore gains OnDisable and OnEnable before the next step, and nothing from the frame
    // spent switched off. OnDisable and OnDestroy follow when that last step ends.
    go->SetActive(false);
    engine.Step(1.0f / 30.0f);
    go->SetActive(true);
    Object::Destroy(go);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:OnDisable", "r:OnEnable"}));
    engine.Step(1.0f / 30.0f);
    // Destroyed objects get no more calls in their last frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:OnDisable", "r:OnEnable", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectsSleepUntilActivated)
{
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    // The child itself is never switched off; its parent's state alone keeps it asleep. Awake is
    // held back too, not just the frame calls.
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    child->AddComponent<Recorder>("c");
    engine.RunFrames(3, 0.02f);
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);

    // Waking happens inside SetActive, with no step between the call and the check.
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    EXPECT_NE(engine.FindObjectOfType<Recorder>(), nullptr);
    // Destroying a never-woken component calls nothing on it.
    GameObject* sleeper = GameObject::Create("sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>("s");
    Object::Destroy(sleeper);
    engine.Step(0.02f);
    // rfind with position 0 matches only at the start of the string, so this asserts that no entry
    // carries the sleeper's tag.
    for (auto& e : g_events) EXPECT_NE(e.rfind("s:", 0), 0u) << e;
}

// A handler that switches its object off again while it is being switched on must leave
// every component with paired OnEnable/OnDisable calls and none woken while off.
TEST_F(EngineTest, SwitchingOffInsideOnEnableKeepsCallsPaired)
{
    // Switches its own object off from inside OnEnable, so a nested SetActive(false) runs while
    // the outer SetActive(true) is still going through the components.
    struct Flipper : Component {
        bool flip = false;
        void OnEnable() override
        {
            g_events.push_back("f:OnEnable");
            if (flip) GetGameObject()->SetActive(false);
        }
        void OnDisable() override { g_events.push_back("f:OnDisable"); }
    };
    GameObject* go = GameObject::Create("a");
    // The flipper is added before the recorder, so it is enabled first. The recorder is still
    // waiting for its turn when the object goes off again, and must then be skipped: no "b:" entry
    // may appear.
    auto* f = go->AddComponent<Flipper>();
    go->AddComponent<Recorder>("b");
    go->SetActive(false);
    g_events.clear();
    // Set only now, so that adding the component and the first switch-off run normally and stay
    // out of the checked list.
    f->flip = true;
    go->SetActive(true);
    EXPECT_FALSE(go->ActiveInHierarchy());
    EXPECT_EQ(g_events, (std::vector<std::string>{"f:OnEnable", "f:OnDisable"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNone)
{
    // Destroys its target during Update and notes whether the reference still reads as alive right
    // after. In later frames the reference reads none and Update returns early.
    struct Killer : Component {
        Ref<GameObject> target;
        bool seenAliveAfterDestroy = false;
        void Update() override
        {
            if (!target) return;
            Object::Destroy(target.Get());
            seenAliveAfterDestroy = static_cast<bool>(target);
        }
    };
    GameObject* victim = GameObject::Create("victim");
    GameObject* child = GameObject::Create("child", victim->GetTransform());
    Ref<GameObject> victimRef(victim);
    Ref<Recorder> childComp(child->AddComponent<Recorder>("c"));
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    killer->target = victim;
    engine.Step(0.02f);
    EXPECT_TRUE(killer->seenAliveAfterDestroy);
    EXPECT_FALSE(victimRef);
    EXPECT_TRUE(victimRef == nullptr);
    EXPECT_FALSE(childComp);  // children go with their parent
    // Victim and child are gone and only the killer is left; the count covers game objects, not
    // their components.
    EXPECT_EQ(engine.ObjectCount(), 1u);

    // A component alone: the object stays.
    GameObject* holder = GameObject::Create("holder");
    Ref<Recorder> comp(holder->AddComponent<Recorder>("h"));
    Object::Destroy(comp.Get());
    Object::Destroy(comp.Get());  // twice is once
    EXPECT_TRUE(comp);
    engine.Step(0.02f);
    EXPECT_FALSE(comp);
    EXPECT_EQ(holder->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "h:OnDestroy"), 1);
}

TEST_F(EngineTest, FindObjectOfTypeSeesOnlyActiveLiveObjects)
{
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Marker>();
    off->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
    GameObject* on = GameObject::Create("on");
    Marker* m = on->AddComponent<Marker>();
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), m);
    EXPECT_EQ(engine.FindObjectsOfType<Marker>().size(), 1u);
    // There is no step after this call, so the object still exists when the next lookup skips it.
    // Lookups go by the destroy mark, not by actual removal.
    Object::Destroy(on);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);  // already on its way out
    off->SetActive(true);
    EXPECT_NE(engine.FindObjectOfType<Marker>(), nullptr);
}

TEST_F(EngineTest, SceneLoadsKeepOnlySurvivors)
{
    Scenes::Register("test.lifecycle.a", [] { GameObject::Create("fromA")->AddComponent<Marker>(); });
    Scenes::Register("test.lifecycle.b", [] { GameObject::Create("fromB"); });
    // LoadSceneNow switches within the call, whereas LoadScene below waits for the end of the
    // frame.
    ASSERT_TRUE(engine.LoadSceneNow("test.lifecycle.a"));
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* keptChild = GameObject::Create("keptChild", keeper->GetTransform());
    keptChild->DontDestroyOnLoad();  // marks the root
    Ref<GameObject> loose(GameObject::Create("loose"));
    std::vector<std::string> loaded;
    // Added after the first load, so only the second scene's name is expected in the list.
    engine.AddSceneLoadedListener([&](const std::string& n) { loaded.push_back(n); });

    engine.LoadScene("test.lifecycle.b");
    EXPECT_TRUE(loose);  // only at the end of the frame
    engine.Step(0.02f);
    EXPECT_FALSE(loose);
    EXPECT_EQ(engine.SceneName(), "test.lifecycle.b");
    EXPECT_EQ(loaded, std::vector<std::string>{"test.lifecycle.b"});
    std::vector<std::string> names;
    for (GameObject* root : engine.RootObjects()) names.push_back(root->Name());
    // Sorted so that the check does not depend on the order in which roots are listed. "fromA" and
    // "loose" must be missing: neither was marked to survive.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fromB", "keeper"}));
    EXPECT_EQ(keeper->GetTransform()->ChildCount(), 1);
    // An unknown name is refused and leaves the current scene in place.
    EXPECT_FALSE(engine.LoadSceneNow("test.lifecycle.none"));
    EXPECT_EQ(engine.SceneName(), "test.lifecycle.b");
}

TEST_F(EngineTest, TemplatesBuildFreshTrees)
{
    // The builder runs anew for each Instantiate and returns the root of what it built. It must
    // hand the given parent on to Create, since that is what places the tree; without a parent the
    // tank becomes a root.
    ObjectTemplates::Register("test.lifecycle.tank", [](Transform* parent) {
        GameObject* root = GameObject::Create("Tank", parent);
        GameObject::Create("Turret", root->GetTransform())->AddComponent<Marker>();
        return root;
    });
    GameObject* holder = GameObject::Create("holder");
    GameObject* a = ObjectTemplates::Instantiate("test.lifecycle.tank", holder->GetTransform());
    GameObject* b = ObjectTemplates::Instantiate("test.lifecycle.tank");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(b->GetTransform()->Parent(), nullptr);
    // Different markers show that the turrets are separate too, not only the roots.
    EXPECT_NE(a->GetComponentInChildren<Marker>(), b->GetComponentInChildren<Marker>());
    EXPECT_EQ(ObjectTemplates::Instantiate("test.lifecycle.missing"), nullptr);
}

TEST_F(EngineTest, HandlersThatAddChildrenWhileDestroyedLeaveNothingBehind)
{
    // Adds a child and a component to its own object while that object is being destroyed. Both
    // have to go in the same step, or the count below would not be zero.
    struct Spawner : Component {
        void OnDestroy() override
        {
            GameObject::Create("late", GetTransform());
            GetGameObject()->AddComponent<Marker>();
        }
    };
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    Object::Destroy(go);
    engine.Step(0.02f);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
}

TEST_F(EngineTest, FramePassesFollowEnabledActiveAndDestroyedState)
{
    // Kept outside the component so that the numbers can still be read after the counter itself
    // has been destroyed.
    struct Counts {
        int updates = 0, late = 0;
    };
    struct Counter : Component {
        Counts* counts = nullptr;
        void Update() override { ++counts->updates; }
        void LateUpdate() override { ++counts->late; }
    };
    Counts ca, cb;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    // The callback fills in the counts pointer, which Update and LateUpdate use without a null
    // check.
    auto* a = parent->AddComponentWith<Counter>([&](Counter& c) { c.counts = &ca; });
    auto* b = child->AddComponentWith<Counter>([&](Counter& c) { c.counts = &cb; });
    engine.Step(0.02f);
    a->SetEnabled(false);
    engine.Step(0.02f);
    EXPECT_EQ(ca.updates, 1);
    a->SetEnabled(true);
    parent->SetActive(false);
    engine.Step(0.02f);
    EXPECT_EQ(ca.updates, 1);
    EXPECT_EQ(cb.updates, 2);
    // The child was inactive only through its parent, so as a root it runs again in the next step:
    // its updates go from 2 to 3.
    child->GetTransform()->SetParent(nullptr);  // out from under the switched-off parent
    engine.Step(0.02f);
    EXPECT_EQ(cb.updates, 3);
    parent->SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(ca.updates, 2);

    struct Destroyer : Component {
        Component* victim = nullptr;
        void Update() override { Object::Destroy(victim); }
    };
    // Destroyed in the Update pass: no LateUpdate in the same frame.
    auto* d = GameObject::Create("d")->AddComponent<Destroyer>();
    // The child's counter has run in steps 1, 2, 4 and 5. In this sixth step it still gets its
    // fifth Update, as it comes before the destroyer, but LateUpdate stays at 4.
    d->victim = b;
    engine.Step(0.02f);
    EXPECT_EQ(cb.updates, 5);
    EXPECT_EQ(cb.late, 4);
    // The counter is gone after that step, and Update would pass this raw pointer to Destroy again
    // in the next frame.
    d->victim = nullptr;
    // Compaction after the frame keeps the right components in the passes.
    engine.Step(0.02f);
    EXPECT_EQ(ca.updates, 4);
    EXPECT_EQ(cb.updates, 5);
}

TEST_F(EngineTest, SubsystemsAddedWhileTheFrameDrivesThemRunToo)
{
    struct Late : Subsystem {
        int frames = 0;
        void EndFrame() override { ++frames; }
    };
    // Adds subsystems from BeginFrame, while the engine is walking its list of them. The walk has
    // to survive the list's storage moving, and the newcomers must still get EndFrame in that same
    // frame.
    struct Adder : Subsystem {
        Engine* engine = nullptr;
        void BeginFrame() override
        {
            for (int i = 0; i < 8; ++i) engine->Add<Late>();  // enough to move the list
        }
    };
    engine.Add<Adder>()->engine = &engine;
    engine.Step(0.02f);
    EXPECT_EQ(engine.Get<Late>()->frames, 1);
}
