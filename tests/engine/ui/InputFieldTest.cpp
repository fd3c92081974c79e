// Text fields edited through the input system, the way SDL's keyboard and input methods
// (or a bot's scripted input) reach them.
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// The field is wired as it would be in a scene: an image and an InputField on one object, and the
// label it writes to on a child. The pointers are borrowed from the engine's objects, so tests
// never delete them. The engine is declared first and therefore outlives the other members.
class FieldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Field", canvas->GetTransform());
        go->AddComponent<RectTransform>()->SetSizeDelta({400, 60});
        go->AddComponent<Image>();
        field = go->AddComponent<InputField>();
        GameObject* label = GameObject::Create("Text", go->GetTransform());
        label->AddComponent<RectTransform>()->SetSizeDelta({400, 60});
        field->textComponent = label->AddComponent<engine::Text>();
        input = engine.Get<InputSystem>();
        field->onSubmit = [this](const std::string& t) { submitted.push_back(t); };
        field->onEndEdit = [this](const std::string& t) { ended.push_back(t); };
        // One step runs before any test body, so the new objects have been through a frame when
        // the first click arrives.
        Frame();
    }
    void Frame() { engine.Step(1.0f / 30); }
    void Click()
    {
        // The middle of the default 1280 x 720 screen. The 400 x 60 field around it spans x 440 to
        // 840 and y 330 to 390.
        Vector2 centre{640, 360};
        input->InjectTouchDown(1, centre);
        input->InjectTouchUp(1, centre);
        Frame();
    }
    // Only queues the presses; the caller must run Frame() before checking. Keys and text queued
    // together are therefore handled within one step, in the order they were injected.
    void Keys(std::initializer_list<KeyCode> keys)
    {
        for (KeyCode k : keys) {
            input->InjectKeyDown(k);
            input->InjectKeyUp(k);
        }
    }
    // What the label displays, which can include the caret mark and a composition that Text()
    // leaves out.
    std::string Shown() const { return field->textComponent->text; }

    ClientEngine engine;
    InputSystem* input = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> submitted, ended;
};

}  // namespace

TEST_F(FieldFixture, ClickTypesAtTheCaretAndReturnSubmits)
{
    // This must be dropped, not kept for later: if it were held until the click, the first row
    // below would see it in front of its own text.
    input->InjectText("ignored");
    Frame();
    EXPECT_EQ(field->Text(), "") << "nothing is typed without the focus";
    EXPECT_FALSE(input->TextInputActive());

    Click();
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(input->TextInputActive()) << "typing is asked for while the field has the focus";

    // The rows build on each other: each starts from the text and caret the previous one left, so
    // they can't be reordered. The caret counts characters, not UTF-8 bytes: ねこ is six bytes but
    // leaves it at 2. Two LeftArrows then bring it to 0, and typing "a" moves it to 1.
    struct Step {
        std::function<void()> script;
        const char* text;
        int caret;
    } steps[] = {
        {[&] { input->InjectText("ねこ"); }, "ねこ", 2},
        {[&] { Keys({KeyCode::LeftArrow, KeyCode::LeftArrow}); input->InjectText("a"); }, "aねこ", 1},
        {[&] { Keys({KeyCode::Home, KeyCode::Delete}); }, "ねこ", 0},
        {[&] { Keys({KeyCode::End, KeyCode::Backspace}); }, "ね", 1},
        // Pasted text goes through the same path; its line break is not inserted.
        {[&] { input->InjectText("ab\ncd"); }, "ねabcd", 5},
        // A pair of surrogates is one character for the caret and for Backspace.
        {[&] { input->InjectText("😀"); Keys({KeyCode::LeftArrow}); }, "ねabcd😀", 5},
        {[&] { Keys({KeyCode::RightArrow, KeyCode::Backspace}); }, "ねabcd", 5},
        // A held key repeats for editing only.
        {[&] { input->InjectKeyDown(KeyCode::Backspace); input->InjectKeyDown(KeyCode::Backspace, true);
               input->InjectKeyUp(KeyCode::Backspace); }, "ねab", 3},
    };
    for (const Step& s : steps) {
        s.script();
        Frame();
        EXPECT_EQ(field->Text(), s.text);
        EXPECT_EQ(field->CaretPosition(), s.caret) << s.text;
    }

    Keys({KeyCode::Return});
    Frame();
    // Comparing whole vectors also proves that each callback ran exactly once.
    EXPECT_EQ(submitted, std::vector<std::string>{"ねab"});
    EXPECT_EQ(ended, std::vector<std::string>{"ねab"});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(input->TextInputActive());
}

TEST_F(FieldFixture, TheInputMethodsCompositionShowsAtTheCaretUntilCommitted)
{
    Click();
    input->InjectText("ab");
    // Puts the caret between a and b, so the composition has text on both sides.
    Keys({KeyCode::LeftArrow});
    input->InjectComposition("ね");
    Frame();
    EXPECT_EQ(field->Text(), "ab") << "a composition is not text yet";
    // Five bytes: one for a, three for ね and one for the caret mark. The b after them is outside
    // the comparison.
    EXPECT_EQ(Shown().substr(0, 5), "aね|") << Shown();
    EXPECT_EQ(input->CompositionString(), "ね");

    // The input method owns the keys while composing.
    Keys({KeyCode::Backspace, KeyCode::Return});
    Frame();
    EXPECT_EQ(field->Text(), "ab");
    EXPECT_TRUE(submitted.empty());

    // The composition is ended before its result is sent as ordinary text. While it is open, keys
    // such as Backspace don't reach the field.
    input->InjectComposition("");
    input->InjectText("猫");
    Frame();
    EXPECT_EQ(field->Text(), "a猫b");
    EXPECT_EQ(field->CaretPosition(), 2);
    EXPECT_EQ(Shown(), "a猫|b") << "inside the text the caret stays lit";

    // Losing the focus drops an unfinished composition and stops typing.
    input->InjectComposition("に");
    Frame();
    field->DeactivateInputField();
    Frame();
    EXPECT_EQ(field->Composition(), "");
    EXPECT_FALSE(input->TextInputActive());
    EXPECT_EQ(Shown(), "a猫b");
}

TEST_F(FieldFixture, InsertingRespectsTheLimitAndTheValidatorsSeeTheCaret)
{
    field->characterLimit = 4;
    std::vector<int> indices;
    // Returning 0 refuses the character; any other value is what gets inserted. The index is where
    // the character would go.
    field->AddValidator([&](const std::string&, int index, char16_t c) {
        indices.push_back(index);
        return c == u'x' ? char16_t(0) : c;
    });
    Click();
    input->InjectText("abc");
    Keys({KeyCode::Home});
    input->InjectText("xyz");
    Frame();
    EXPECT_EQ(field->Text(), "yabc") << "x refused, z past the limit";
    // The first three entries come from abc. After Home, x is offered at 0 and refused, so the
    // caret stays and y is offered at 0 too. That fills the limit of 4, and z never reaches the
    // validator.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 0}), indices);
}

namespace {

// Two fields one above the other, and a third behind a cover that takes the taps.
class TwoFieldsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        top = Field(canvas, "Top", 100);
        bottom = Field(canvas, "Bottom", -100);
        hidden = Field(canvas, "Hidden", -250);
        GameObject* cover = GameObject::Create("Cover", canvas->GetTransform());
        auto* rt = cover->AddComponent<RectTransform>();
        rt->SetSizeDelta({600, 100});
        rt->SetAnchoredPosition({0, -250});
        cover->AddComponent<Image>();
        input = engine.Get<InputSystem>();
        engine.Step(1.0f / 30);
    }
    InputField* Field(GameObject* canvas, const char* name, float y)
    {
        GameObject* go = GameObject::Create(name, canvas->GetTransform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({400, 60});
        rt->SetAnchoredPosition({0, y});
        go->AddComponent<Image>();
        return go->AddComponent<InputField>();
    }
    void Key(KeyCode k)
    {
        input->InjectKeyDown(k);
        input->InjectKeyUp(k);
    }
    void Frame() { engine.Step(1.0f / 30); }

    ClientEngine engine;
    InputSystem* input = nullptr;
    InputField *top = nullptr, *bottom = nullptr, *hidden = nullptr;
};

}  // namespace

TEST_F(TwoFieldsFixture, TabAndShiftTabMoveTheFocusAndTheRestOfTheTypingFollows)
{
    top->ActivateInputField();
    Frame();
    // One frame's worth of typing: what comes after Tab goes to the next field.
    input->InjectText("neko01");
    Key(KeyCode::Tab);
    input->InjectText("pass1234");
    Frame();
    EXPECT_EQ(top->Text(), "neko01");
    EXPECT_EQ(bottom->Text(), "pass1234");
    EXPECT_TRUE(bottom->IsFocused());
    EXPECT_FALSE(top->IsFocused());

    // The covered field is out of the round: Tab wraps to the top.
    Key(KeyCode::Tab);
    Frame();
    EXPECT_TRUE(top->IsFocused());
    EXPECT_FALSE(hidden->IsFocused());

    input->InjectKeyDown(KeyCode::LeftShift);
    Key(KeyCode::Tab);
    input->InjectKeyUp(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(bottom->IsFocused()) << "Shift+Tab goes back, wrapping";
}

TEST_F(TwoFieldsFixture, WhileAFieldHasTheFocusTheGameReadsNoKeys)
{
    struct Seen {
        bool held = false, down = false, up = false;
    };
    auto seen = [] { return Seen{Input::GetKey(KeyCode::W), Input::GetKeyDown(KeyCode::J), Input::GetKeyUp(KeyCode::W)}; };

    input->InjectKeyDown(KeyCode::J);
    Frame();
    EXPECT_TRUE(seen().down) << "without a focused field the game reads keys";
    input->InjectKeyUp(KeyCode::J);
    Frame();

    // The frame that focuses the field already keeps its keys.
    const Vector2 topCentre{640, 460};
    input->InjectTouchDown(1, topCentre);
    input->InjectTouchUp(1, topCentre);
    input->InjectKeyDown(KeyCode::W);
    input->InjectText("w");
    Frame();
    ASSERT_TRUE(top->IsFocused());
    for (int i = 0; i < 3; ++i) {
        input->InjectKeyDown(KeyCode::J);
        input->InjectText("j");
        input->InjectKeyUp(KeyCode::J);
        Frame();
        const Seen s = seen();
        EXPECT_FALSE(s.held || s.down || s.up);
    }
    EXPECT_EQ(top->Text(), "wjjj");
    EXPECT_TRUE(input->GetKey(KeyCode::W)) << "the input system itself still knows the key is held";

    // Escape ends the edit, and that frame's Escape is the field's alone.
    Key(KeyCode::Escape);
    Frame();
    EXPECT_FALSE(top->IsFocused());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    input->InjectKeyUp(KeyCode::W);
    input->InjectKeyDown(KeyCode::J);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::J)) << "the keys are the game's again";
}

TEST_F(FieldFixture, ALongTextScrollsSoThatTheCaretStaysInsideTheField)
{
    const float room = field->textComponent->GetRectTransform()->GetRect().width;
    auto shownWidth = [&] {
        engine::Text& t = *field->textComponent;
        return t.PreferredWidth();
    };
    Click();
    // 42 characters, wider than the field by far.
    const std::string line = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれ";
    input->InjectText(line);
    Frame();
    ASSERT_EQ(field->Text(), line);
    const std::string end = Shown();
    EXPECT_LE(shownWidth(), room + 1) << end;
    EXPECT_NE(end.find("れ|"), std::string::npos) << "the newest character and the caret are in view: " << end;
    EXPECT_EQ(end.find("あ"), std::string::npos) << end;

    // Home brings the start into view, with the caret.
    Keys({KeyCode::Home});
    Frame();
    EXPECT_EQ(Shown().rfind("|あいう", 0), 0u) << Shown();

    // Deleting from the end scrolls back once the rest fits.
    Keys({KeyCode::End});
    for (int i = 0; i < 36; ++i) Keys({KeyCode::Backspace});
    Frame();
    EXPECT_EQ(field->Text(), "あいうえおか");
    EXPECT_EQ(Shown().rfind("あいうえおか", 0), 0u) << Shown();

    // Without the focus it shows from the start.
    input->InjectText("きくけこさしすせそたちつてとなにぬねのはひふへほまみむめも");
    Frame();
    field->DeactivateInputField();
    Frame();
    EXPECT_EQ(Shown().rfind("あいう", 0), 0u) << Shown();
}
