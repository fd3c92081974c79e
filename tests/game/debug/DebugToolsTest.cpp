// The debug tools: off by default, F3 switches them; the text overlay's frame rule, the
// labels' lines, the readout's text and the gizmo boxes.
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/RectTransform.h"
#include "game/debug/DebugManager.h"
#include "game/debug/DebugShowMemory.h"
#include "game/debug/DebugTools.h"
#include "game/debug/GizmoBoxes.h"
#include "game/scenes/GameScenes.h"

using namespace game;

namespace {

// Gives each test its own engine and a DebugTools object that has already lived through one frame,
// so the bodies start from a settled state.
struct DebugFixture : ::testing::Test {
    ClientEngine engine;
    DebugTools* tools = nullptr;

    void SetUp() override
    {
        RegisterGameScenes();
        tools = ObjectTemplates::Instantiate("DebugTools")->GetComponent<DebugTools>();
        Frame();
    }
    void Frame() { engine.Step(1.0f / 30); }
    // Key down and key up are both injected before a single step, so a press that begins and ends
    // within one frame must still switch the tools exactly once.
    void PressF3()
    {
        engine.Get<InputSystem>()->InjectKeyDown(KeyCode::F3);
        engine.Get<InputSystem>()->InjectKeyUp(KeyCode::F3);
        Frame();
    }
    // The label's height follows its line count at 16 units a line.
    float LabelHeight() { return DebugManager::Instance()->_label->GetRectTransform()->SizeDelta().y; }
};

}  // namespace

TEST_F(DebugFixture, OffByDefaultAndF3SwitchesThemOnAndOff)
{
    EXPECT_FALSE(DebugTools::IsEnabled());
    EXPECT_FALSE(tools->_overlay->ActiveSelf());
    DebugManager::AddDebugString("ignored");
    ASSERT_NE(DebugManager::Instance(), nullptr);
    EXPECT_EQ(DebugManager::Instance()->_debugStringCount, 0) << "switched off, it keeps nothing";

    PressF3();
    EXPECT_TRUE(DebugTools::IsEnabled());
    EXPECT_TRUE(tools->_overlay->ActiveSelf());
    ASSERT_NE(DebugManager::Instance(), nullptr);
    PressF3();
    EXPECT_FALSE(DebugTools::IsEnabled());
    EXPECT_FALSE(tools->_overlay->ActiveSelf());
}

TEST_F(DebugFixture, LinesOfOneFrameShowTogetherAndTheNextFrameStartsAFreshList)
{
    tools->SetEnabled(true);
    Frame();
    tools->SetEnabled(false);  // keep the tools' own lines out of the count
    // The overlay is switched back on by hand while the tools stay off. Lines are then accepted
    // again, and the test's own strings are what the label shows.
    tools->_overlay->SetActive(true);
    Frame();
    for (const char* line : {"a", "b", "c"}) DebugManager::AddDebugString(line);
    Frame();
    // Three lines of 16 units make 48, and every line ends with a newline, the last one too.
    EXPECT_FLOAT_EQ(LabelHeight(), 48);
    EXPECT_EQ(DebugManager::Instance()->_label->text, "a\nb\nc\n");
    DebugManager::AddDebugString("d");
    Frame();
    // The height falls back to 16 because "d" replaces the earlier list instead of extending it.
    EXPECT_FLOAT_EQ(LabelHeight(), 16);
    EXPECT_EQ(DebugManager::Instance()->_label->text, "d\n");
}

TEST_F(DebugFixture, ALabelKeepsOneLinePerNameAndCollidersGetBoxesOnlyWhileOn)
{
    GameObject* target = GameObject::Create("tank");
    auto* label = ObjectTemplates::Instantiate("DebugObjectInfo")->GetComponent<DebugObjectInfo>();
    label->AddText(target, "HP", "10", "#ff0000");
    // The name is the key: the second HP call rewrites the first line, so three calls leave two
    // lines.
    label->AddText(target, "HP", "9", "#ff0000");
    label->AddText(target, "pos", "0, 0, 0", "#ffffff");
    ASSERT_EQ(label->_listText.size(), 2u);
    EXPECT_EQ(label->_listText[0]->text, "<color=#ff0000>HP : 9</color>");

    GameObject* box = GameObject::Create("box");
    box->AddComponent<BoxCollider>();
    GameObject* level = GameObject::Create("level");
    // Marking the collider static is what makes it count as level geometry. Of the two colliders,
    // just the one on "box" is drawn later.
    level->AddComponent<BoxCollider>()->isStatic = true;
    auto* gizmos = tools->_gizmos->GetComponent<GizmoBoxes>();
    // A frame with the tools off comes first, to show that existing colliders alone produce no
    // boxes.
    Frame();
    EXPECT_EQ(gizmos->Shown(), 0u);
    tools->SetEnabled(true);
    Frame();
    EXPECT_EQ(gizmos->Shown(), 1u) << "level geometry gets no box";
}

TEST(DebugShowMemory, ReadoutText)
{
    // The arguments are two pairs of used and total bytes, then the frame time in seconds. 512 *
    // 1024 bytes print as 512 kb, 25.0% of 2048, and 1/30 s prints as 30.0 FPS.
    EXPECT_EQ(DebugShowMemory::Format(512 * 1024, 2048 * 1024, 3 * 1024 * 1024, 12 * 1024 * 1024, 1.0f / 30),
              "mono:512/2048 kb(25.0%)\ntotal:3072/12288 kb(25.0%)\nFPS 30.0");
    // Zero totals and a zero frame time must print as 0.0 instead of the result of a division by
    // zero.
    EXPECT_EQ(DebugShowMemory::Format(0, 0, 0, 0, 0), "mono:0/0 kb(0.0%)\ntotal:0/0 kb(0.0%)\nFPS 0.0");
}
