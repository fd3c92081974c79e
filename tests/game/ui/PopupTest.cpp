// Popup modes, results, callbacks and drawing order with the real message popup template.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SceneUi.h"

using namespace game;
using Mode = Popup::PopMode;
using Result = Popup::PopResult;

namespace {

// Gives each test its own engine with both canvases and a PopupManager already in place. Animation
// moves only when a test runs frames, so a test can stop a popup in any mode it needs.
struct PopupFixture : ::testing::Test {
    ClientEngine engine;
    // Initialised from engine, so it must stay declared after it: members are initialised in the
    // order they are declared.
    NullAudioBackend* audio = engine.Get<NullAudioBackend>();

    void SetUp() override
    {
        // The templates must be registered before SoundManager is instantiated by name on the next
        // line. The last step runs one frame, so every test starts after the manager has had its
        // first update.
        RegisterGameScenes();
        ObjectTemplates::Instantiate("SoundManager");
        SceneUi::CreateCanvas("Canvas");
        SceneUi::CreateCanvas("PopupCanvas", 10);
        GameObject::Create("PopupManager")->AddComponent<PopupManager>();
        engine.Step(1.0f / 30);
    }
    void Frames(int n) { engine.RunFrames(n, 1.0f / 30); }
    // Steps one frame at a time and stops on the first frame that shows the wanted mode, giving up
    // after 60 frames, which is two seconds at 30 frames a second. No frame runs if the mode is
    // already there. It returns void because ASSERT_EQ needs that.
    void RunUntil(Popup* p, Mode m)
    {
        for (int i = 0; i < 60 && p->GetMode() != m; ++i) Frames(1);
        ASSERT_EQ(p->GetMode(), m);
    }
};

TEST_F(PopupFixture, ButtonsCountOnlyWhileOpenAndCallTheirCallbackAfterClosing)
{
    int yes = 0;
    bool closedInCallback = false;
    Popup* p = nullptr;
    // The callbacks come in the order OK, yes, no, so the empty braces skip the OK one. p is
    // declared beforehand because the lambda reads it by reference, long after this assignment has
    // filled it in.
    p = PopupManager::OpenPopup("退出しますか？", Popup::PopButtonType::YesNo, 0.1f, {}, [&] {
        ++yes;
        closedInCallback = p->IsClose();
    });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->_popupText->text, "退出しますか？");
    EXPECT_FALSE(p->_buttonOK->ActiveSelf());
    EXPECT_TRUE(p->_buttonYES->ActiveSelf());
    // Counted after opening, so that the later comparisons see only sounds caused by button
    // presses.
    long sounds = audio->PlayCount();
    // The modes stand in the order the popup passes through them, since RunUntil can only go
    // forward. In both, a press must change neither the mode nor the result and must make no
    // sound.
    for (Mode m : {Mode::PopWait, Mode::OpenWait}) {
        RunUntil(p, m);
        p->ButtonPushYES();
        EXPECT_EQ(p->GetMode(), m);
        EXPECT_FALSE(p->IsClose());
    }
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(audio->PlayCount(), sounds);
    RunUntil(p, Mode::Main);
    // No frame runs between the press and the checks, so the callback has to run inside the push,
    // with the popup already marked as closed.
    p->ButtonPushYES();
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(closedInCallback);
    EXPECT_EQ(p->GetResult(), Result::Yes);
    EXPECT_EQ(audio->PlayCount(), sounds + 1);  // the select sound
    p->ButtonPushNO();                           // closing: ignored
    EXPECT_EQ(p->GetResult(), Result::Yes);
    // A Ref turns false once its object is destroyed, while p would be left dangling. The 30
    // frames give the closing one second to finish.
    Ref<Popup> ref(p);
    Frames(30);
    EXPECT_FALSE(ref);  // destroyed after End
}

TEST_F(PopupFixture, ForceCloseGivesNoForYesNoAndOkForOkWithoutCallbacks)
{
    int calls = 0;
    // One counter serves all six callbacks, so a single call from either popup would show up.
    auto count = [&] { ++calls; };
    Popup* yn = PopupManager::OpenPopup("a", Popup::PopButtonType::YesNo, 0, count, count, count);
    Popup* ok = PopupManager::OpenPopup("b", Popup::PopButtonType::OK, 0, count, count, count);
    RunUntil(yn, Mode::Main);
    yn->ForceClose();
    ok->ForceClose();  // still opening: closes all the same
    EXPECT_EQ(yn->GetResult(), Result::No);
    EXPECT_EQ(ok->GetResult(), Result::OK);
    EXPECT_TRUE(yn->IsClose());
    EXPECT_TRUE(ok->IsClose());
    EXPECT_EQ(calls, 0);
}

TEST_F(PopupFixture, EscapeCancelsOnlyTheTopPopupOnceItIsOpen)
{
    // Keeps names and not a count, so the order in which callbacks run is checked too.
    std::vector<std::string> calls;
    Popup* message = PopupManager::OpenPopup("a", Popup::PopButtonType::OK, 0, [&] { calls.push_back("ok"); });
    RunUntil(message, Mode::Main);
    Popup* question = PopupManager::OpenPopup("b", Popup::PopButtonType::YesNo, 0, {}, [&] { calls.push_back("yes"); },
                                              [&] { calls.push_back("no"); });
    // Key down and key up are both queued before one frame, so each call is one complete press
    // seen by one update.
    auto escape = [&] {
        engine.Get<InputSystem>()->InjectKeyDown(KeyCode::Escape);
        engine.Get<InputSystem>()->InjectKeyUp(KeyCode::Escape);
        Frames(1);
    };
    escape();  // the question is on top but still opening: nothing closes beneath it
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(message->IsClose());
    RunUntil(question, Mode::Main);
    escape();
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
    EXPECT_EQ(question->GetResult(), Result::No);
    escape();  // the question is closing: the message is on top now
    EXPECT_EQ(calls, (std::vector<std::string>{"no", "ok"}));
    EXPECT_TRUE(message->IsClose());
    // Both popups may still exist as objects while they close, but closing ones no longer count,
    // so the call returns false.
    EXPECT_FALSE(PopupManager::CloseTopPopup()) << "nothing open is left";
}

TEST_F(PopupFixture, APopupOpenedFromACallbackIsDrawnAndHitAboveTheClosingOne)
{
    Popup* second = nullptr;
    Popup* first = PopupManager::OpenPopup("一", Popup::PopButtonType::OK, 0, [&] {
        second = PopupManager::OpenPopup("二", Popup::PopButtonType::OK, 0);
    });
    RunUntil(first, Mode::Main);
    // Pressing the OK button as a touch.
    Vector3 b = first->_buttonOK->GetTransform()->Position();
    UiSystem* ui = engine.Get<UiSystem>();
    // Down and up use the same pointer id and the same point, which makes a full press. The
    // callback has run by the time PointerUp returns, as second is checked before any frame.
    ui->PointerDown(1, {b.x, b.y});
    ui->PointerUp(1, {b.x, b.y});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetResult(), Result::OK);
    Frames(2);
    auto order = ui->DrawOrder();
    // Finds the place of an object in the draw order, or -1 if it isn't drawn. A higher place
    // means drawn later, so on top.
    auto index = [&](GameObject* go) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->GetGameObject() == go) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(index(second->_rayBlock.Get()), 0);
    EXPECT_GT(index(second->_rayBlock.Get()), index(first->_rayBlock.Get()));
    // The new popup's blocker takes the touch now.
    Graphic* hit = ui->Raycast({b.x, b.y});
    // Any graphic inside the second popup may take the touch, so its ancestry is checked, not one
    // exact object.
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->GetTransform()->IsChildOf(second->GetTransform()));
}

TEST(PopupManagerAbsent, OpenersReturnNull)
{
    Engine engine;
    EXPECT_EQ(PopupManager::OpenPopup("x", Popup::PopButtonType::OK, 0), nullptr);
    // With the manager now present, only the missing canvas is left as a reason for null.
    GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    // No canvas at all.
    EXPECT_EQ(PopupManager::OpenPopup("x", Popup::PopButtonType::OK, 0), nullptr);
}

}  // namespace
