// Interface layout, hits in drawing order, clicks, rich text.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
        ui = engine.Get<UiSystem>();
    }
    Image* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size)
    {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go->AddComponent<Image>();
    }
    ClientEngine engine;
    Canvas* canvas = nullptr;
    UiSystem* ui = nullptr;
};

TEST_F(UiFixture, AnchorsOffsetsAndWorldPositionsFollowTheCanvas)
{
    Image* img = Box("Stretch", canvas->GetTransform(), {0, 0}, {0, 0});
    RectTransform* rt = img->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_FLOAT_EQ(rt->Size().x, 1280 - 40);
    EXPECT_FLOAT_EQ(rt->Size().y, 720 - 60);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[0].x, 10);
    EXPECT_FLOAT_EQ(c[0].y, 20);
    EXPECT_FLOAT_EQ(c[2].x, 1250);
    EXPECT_FLOAT_EQ(c[2].y, 680);

    // Twice the reference size: everything scales, canvas units stay.
    engine.SetScreenSize(2560, 1440);
    ui->LayoutAll();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    rt->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[0].x, 20);
    EXPECT_FLOAT_EQ(c[2].y, 1360);

    // Any other shape: the 1280 x 720 layout fits whole, the canvas grows the other way.
    struct Shape {
        int w, h;
        Vector2 size;
    } shapes[] = {{640, 640, {1280, 1280}}, {1920, 1080, {1280, 720}}, {800, 450, {1280, 720}},
                  {2560, 1080, {1706.67f, 720}}, {720, 1280, {1280, 2275.56f}}};
    for (const Shape& s : shapes) {
        engine.SetScreenSize(s.w, s.h);
        ui->LayoutAll();
        EXPECT_NEAR(canvas->Size().x, s.size.x, 0.01f) << s.w << "x" << s.h;
        EXPECT_NEAR(canvas->Size().y, s.size.y, 0.01f) << s.w << "x" << s.h;
    }
    // The blend by width and height keeps a log-average of both scales.
    canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    engine.SetScreenSize(640, 640);
    EXPECT_NEAR(canvas->Size().x, 960, 0.5f);
    canvas->screenMatchMode = Canvas::ScreenMatchMode::Shrink;
    EXPECT_NEAR(canvas->Size().x, 720, 0.01f);
    engine.SetScreenSize(2560, 1440);
    canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    ui->LayoutAll();

    // Moving the transform moves the rectangle.
    Image* knob = Box("Knob", canvas->GetTransform(), {0, 0}, {10, 10});
    knob->GetTransform()->SetLocalPosition({50, -20, 0});
    ui->LayoutAll();
    EXPECT_EQ(knob->GetRectTransform()->AnchoredPosition(), (Vector2{50, -20}));
}

TEST_F(UiFixture, WhatIsDrawnOnTopIsHitFirstAndClicksGoToThePressedButton)
{
    Image* back = Box("Back", canvas->GetTransform(), {0, 0}, {400, 400});
    auto* button = back->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Image* front = Box("Front", canvas->GetTransform(), {100, 0}, {200, 200});
    engine.Step(0.02f);

    EXPECT_EQ(ui->Raycast({640 + 100, 360}), front);
    EXPECT_EQ(ui->Raycast({640 - 150, 360}), back);
    EXPECT_EQ(ui->Raycast({10, 10}), nullptr);
    // A later sibling is drawn above; moving the back one last puts it on top.
    auto order = ui->DrawOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1], front);

    // The front image swallows the touch: the button under it gets nothing.
    ui->PointerDown(1, {740, 360});
    ui->PointerUp(1, {740, 360});
    EXPECT_EQ(clicks, 0);
    // Pressed on the button, released elsewhere: no click; pressed and released on it: one.
    ui->PointerDown(1, {500, 360});
    ui->PointerUp(1, {20, 20});
    EXPECT_EQ(clicks, 0);
    ui->PointerDown(1, {500, 360});
    ui->PointerUp(1, {502, 361});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    ui->PointerDown(1, {500, 360});
    ui->PointerUp(1, {500, 360});
    EXPECT_EQ(clicks, 1);

    back->GetTransform()->SetAsLastSibling();
    EXPECT_EQ(ui->Raycast({740, 360}), back);
    front->raycastTarget = false;
    back->GetGameObject()->SetActive(false);
    EXPECT_EQ(ui->Raycast({740, 360}), nullptr);
}

TEST(RichText, ColourAndSizeTagsApplyAndUnknownTagsStayAsWritten)
{
    auto runs = Text::Parse("a<color=#ff0000>b</color><size=40>c</size><x>", true, 20);
    ASSERT_EQ(runs.size(), 6u);  // a b c < x >
    EXPECT_FALSE(runs[0].tinted);
    EXPECT_TRUE(runs[1].tinted);
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(runs[2].tinted);
    EXPECT_EQ(runs[2].size, 40);
    EXPECT_EQ(runs[3].cp, U'<');
    EXPECT_EQ(Text::StripTags("<color=red>赤</color>と<color=#00ff0080>緑</color>"), "赤と緑");
    EXPECT_EQ(Text::Parse("<color=red>x", false, 20).size(), 12u);
}

TEST_F(UiFixture, TextMeasuresWithTheJapaneseFont)
{
    GameObject* go = GameObject::Create("Text", canvas->GetTransform());
    go->AddComponent<RectTransform>()->SetSizeDelta({100, 50});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 20;
    t->text = "あいう";
    float one = t->PreferredWidth();
    EXPECT_GT(one, 50);  // full-width glyphs of a 20-unit font
    t->text = "あいうあいう";
    EXPECT_NEAR(t->PreferredWidth(), 2 * one, 0.5f);
    // Six glyphs wrap into two lines of a 100-unit rectangle.
    float lineHeight = (t->text = "あ", t->PreferredHeight());
    t->text = "あいうあいう";
    EXPECT_NEAR(t->PreferredHeight(), 2 * lineHeight, 0.5f);
}

}  // namespace
