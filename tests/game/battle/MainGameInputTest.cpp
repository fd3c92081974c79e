// The battle screen's sticks and buttons, driven through the interface as touches and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/MethodBinding.h"
#include "engine/input/Input.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/MainGameInput.h"
#include "game/scenes/BattleControlsData.h"
#include "game/ui/SceneUi.h"

using namespace game;

namespace {

// Stands in for the player: it registers its methods under the names the buttons are given and
// counts the calls.
class Receiver : public Component {
public:
    int fire = 0, turboOn = 0, turboOff = 0;
    void Awake() override
    {
        RegisterMethod("OnPushFireButton", [this](const common::ValueList&) { ++fire; });
        RegisterMethod("OnPushTurboButton", [this](const common::ValueList&) { ++turboOn; });
        RegisterMethod("OnReleaseTurboButton", [this](const common::ValueList&) { ++turboOff; });
    }
};

struct ControlsFixture : ::testing::Test {
    ClientEngine engine;
    MainGameInput* in = nullptr;
    UiSystem* ui = nullptr;
    InputSystem* input = nullptr;
    Vector2 mainCentre, subCentre;

    void SetUp() override
    {
        in = BuildBattleControls(SceneUi::CreateCanvas("Canvas")->GetTransform());
        // One step is run before the stick centres are read, so that the canvas has had a frame to
        // place its elements.
        engine.Step(1.0f / 30);
        ui = engine.Get<UiSystem>();
        input = engine.Get<InputSystem>();
        Vector3 m = in->_stickBG->GetTransform()->Position(), s = in->_subStickBG->GetTransform()->Position();
        mainCentre = {m.x, m.y};
        subCentre = {s.x, s.y};
    }
    // Down at the centre, then a drag to the offset (canvas units are pixels at 1280 x 720).
    void Drag(Vector2 centre, Vector2 offset)
    {
        ui->PointerDown(1, centre);
        // The drag is sent as two moves, so the stick has to take the distance from the centre and
        // not add up the single movements wrongly.
        ui->PointerMove(1, centre + offset * 0.5f);
        ui->PointerMove(1, centre + offset);
    }
    Vector3 Knob() { return in->_stick->GetTransform()->LocalPosition(); }
};

TEST_F(ControlsFixture, MainStickDeadZoneLinearRangeAndKnobLimit)
{
    // The first 24 units are dead and the next 128 run linearly: (88 - 24) / 128 = 0.5 and (152 -
    // 24) / 128 = 1. The knob follows the finger even in the dead zone, but stops at 128.
    struct Case {
        float distance, length, knob;
    } cases[] = {{24, 0, 24}, {88, 0.5f, 88}, {152, 1, 128}, {400, 1, 128}};
    for (const Case& c : cases) {
        // Along a diagonal, so that both components count.
        Vector2 dir = Vector2{3, 4}.Normalized();
        Drag(mainCentre, dir * c.distance);
        Vector3 v = MainGameInput::GetMoveVec();
        EXPECT_NEAR(v.Magnitude(), c.length, 1e-3f) << c.distance;
        EXPECT_NEAR(Vector3(Knob().x, Knob().y, 0).Magnitude(), c.knob, 1e-2f) << c.distance;
        // Inside the dead zone both parts are 0 and the ratio would be 0 / 0.
        if (c.length > 0) {
            EXPECT_NEAR(v.y / v.x, 4.0f / 3.0f, 1e-3f);
        }
        EXPECT_EQ(v.z, 0);
        ui->PointerUp(1, mainCentre + dir * c.distance);
        // Letting go clears the vector and recentres the knob at once, with no engine step in
        // between.
        EXPECT_EQ(MainGameInput::GetMoveVec(), Vector3{});
        EXPECT_EQ(Knob(), Vector3{});
    }
    // Down and up without moving: nothing moves.
    ui->PointerDown(1, mainCentre + Vector2{60, 0});
    // The press is 60 from the centre, well outside the dead zone, yet only a drag steers.
    ui->PointerUp(1, mainCentre + Vector2{60, 0});
    EXPECT_EQ(MainGameInput::GetMoveVec(), Vector3{});
}

TEST_F(ControlsFixture, SubStickIsHorizontalOnly)
{
    // Only the sideways part counts: 60 to the left gives -0.5, while the 80 upwards shows neither
    // in the vector nor in the knob's position.
    Drag(subCentre, {-60, 80});
    Vector3 v = MainGameInput::GetMoveVecSub();
    EXPECT_NEAR(v.x, -0.5f, 1e-3f);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);
    EXPECT_EQ(in->_subStick->GetTransform()->LocalPosition().y, 0);
    EXPECT_NEAR(in->_subStick->GetTransform()->LocalPosition().x, -60, 1e-3f);
}

TEST_F(ControlsFixture, ButtonsCallTheRegisteredMethodByNameAndNothingWithoutATarget)
{
    in->OnPushFireButton();  // nobody registered: nothing happens
    GameObject* player = GameObject::Create("Player");
    // The names are registered in Awake, so the receiver has to be on the object before a button
    // is pressed.
    auto* r = player->AddComponent<Receiver>();
    MainGameInput::SetFireButtonDelegate(player, "OnPushFireButton");
    MainGameInput::SetTurboButtonOnPushDelegate(player, "OnPushTurboButton");
    MainGameInput::SetTurboButtonOnReleaseDelegate(player, "OnReleaseTurboButton");

    // The on-screen fire button, pressed as a touch.
    for (Transform* t : in->GetTransform()->Children())
        if (t->GetGameObject()->Name() == "FireButton") {
            Vector3 p = t->Position();
            // Down and up together must fire once, not once each.
            ui->PointerDown(2, {p.x, p.y});
            ui->PointerUp(2, {p.x, p.y});
        }
    EXPECT_EQ(r->fire, 1);

    // Keys: J fires, Shift holds turbo, arrows steer through the main stick.
    input->InjectKeyDown(KeyCode::J);
    input->InjectKeyDown(KeyCode::LeftShift);
    input->InjectKeyDown(KeyCode::RightArrow);
    // Injected keys have no effect until a step reads them. The count of 2 below is the touch plus
    // the J key.
    engine.Step(1.0f / 30);
    EXPECT_EQ(r->fire, 2);
    EXPECT_EQ(r->turboOn, 1);
    EXPECT_NEAR(MainGameInput::GetMoveVec().x, 1, 1e-3f);
    input->InjectKeyUp(KeyCode::LeftShift);
    input->InjectKeyUp(KeyCode::RightArrow);
    engine.Step(1.0f / 30);
    EXPECT_EQ(r->turboOff, 1);
    EXPECT_EQ(MainGameInput::GetMoveVec(), Vector3{});

    // Once the player is gone the buttons do nothing.
    Object::Destroy(player);
    // The step lets the destruction go through. The receiver is gone after it, so its counters
    // can't be read any more and the calls below just have to return quietly.
    engine.Step(1.0f / 30);
    in->OnPushFireButton();
    in->OnReleaseTurboButton();
}

TEST_F(ControlsFixture, KeysTypedIntoTheChatFieldNeitherDriveNorFire)
{
    GameObject* player = GameObject::Create("Player");
    auto* r = player->AddComponent<Receiver>();
    MainGameInput::SetFireButtonDelegate(player, "OnPushFireButton");
    InputField* chat = SceneUi::CreateInputField("InputChat", SceneUi::CreateCanvas("ChatCanvas")->GetTransform(),
                                                 {0.5f, 0.5f}, {0, 0}, {400, 60}, "", 40);
    engine.Step(1.0f / 30);
    input->InjectTouchDown(1, {640, 360});
    input->InjectTouchUp(1, {640, 360});
    engine.Step(1.0f / 30);
    ASSERT_TRUE(chat->IsFocused());

    // "wwwwwwwwwwjjj", each key held for a frame.
    for (char c : std::string("wwwwwwwwwwjjj")) {
        const KeyCode k = c == 'w' ? KeyCode::W : KeyCode::J;
        input->InjectKeyDown(k);
        input->InjectText(std::string(1, c));
        engine.Step(1.0f / 30);
        EXPECT_EQ(MainGameInput::GetMoveVec(), Vector3{}) << "typing does not drive";
        input->InjectKeyUp(k);
        engine.Step(1.0f / 30);
    }
    EXPECT_EQ(r->fire, 0) << "nor fire";
    EXPECT_EQ(chat->Text(), "wwwwwwwwwwjjj");
}

TEST_F(ControlsFixture, OnADesktopEveryControlShowsItsKey)
{
    std::vector<std::string> keys;
    for (engine::Text* t : in->GetGameObject()->GetComponentsInChildren<engine::Text>(true))
        if (t->GetTransform()->Parent()->GetGameObject()->Name() == "KeyLabel") keys.push_back(t->text);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"J", "K", "Q / E", "Shift", "Space", "WASD / 矢印キー"}));
}

TEST(MainGameInputAbsent, StaticsAreZeroAndNoOps)
{
    // A bare engine without the controls is enough here: getters return zero and setters do
    // nothing, so callers need no check of their own.
    Engine engine;
    EXPECT_EQ(MainGameInput::GetMoveVec(), Vector3{});
    EXPECT_EQ(MainGameInput::GetMoveVecSub(), Vector3{});
    MainGameInput::SetShowExAttackButton(true);
    MainGameInput::SetAttackCountParam(3);
    MainGameInput::SetFireButtonDelegate(nullptr, "x");
    EXPECT_EQ(MainGameInput::GetCurrentTouchPos(), Vector2{});
}

}  // namespace
