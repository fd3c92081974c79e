// Gauge bar lengths and number texts.
#include <gtest/gtest.h>

#include "engine/platform/ClientEngine.h"
#include "game/hud/Gauge.h"
#include "game/ui/SceneUi.h"

using namespace game;

TEST(Gauge, TextForms)
{
    using T = Gauge::TextType;
    // The value is not cut off: 2.6 shows as 3.
    EXPECT_EQ(Gauge::FormatText(2.6f, 5, T::Slash, false), "3/5");
    EXPECT_EQ(Gauge::FormatText(2.6f, 5, T::Simple, false), "3");
    // The last argument switches digits and slash to their full-width forms.
    EXPECT_EQ(Gauge::FormatText(72, 100, T::Slash, true), "７２／１００");
    // A maximum of zero is no obstacle to the text.
    EXPECT_EQ(Gauge::FormatText(0, 0, T::Simple, true), "０");
}

TEST(Gauge, BarFollowsTheValueAndKeepsItsLengthAtMaximumZero)
{
    ClientEngine engine;
    Canvas* canvas = SceneUi::CreateCanvas("Canvas");
    Image* base = SceneUi::CreateImage("Base", canvas->GetTransform(), {0, 0}, {0, 0}, {200, 20}, Color::Black());
    Image* bar = SceneUi::CreateImage("Bar", base->GetTransform(), {0, 0.5f}, {0, 0}, {200, 20}, Color::White());
    engine::Text* text = SceneUi::CreateText("Text", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 20}, "", 20, Color::White());
    auto* g = base->GetGameObject()->AddComponent<Gauge>();
    // The references are filled in after the component is added but before the first Step, which
    // is when the bar gets its length.
    g->_gaugeBase = base->GetRectTransform();
    g->_gauge = bar->GetRectTransform();
    g->_text = text;
    g->SetParam(30, 120);
    engine.Step(0.03f);
    // 30 of 120 is a quarter of the bar's original 200; the height stays as it was.
    EXPECT_FLOAT_EQ(bar->GetRectTransform()->Size().x, 50);
    EXPECT_FLOAT_EQ(bar->GetRectTransform()->Size().y, 20);
    EXPECT_EQ(text->text, "30/120");

    g->SetParam(7, 0);
    engine.Step(0.03f);
    // There is no ratio to a maximum of 0, so the bar keeps its last length, 50, while the text
    // still takes the new values.
    EXPECT_FLOAT_EQ(bar->GetRectTransform()->Size().x, 50);
    EXPECT_EQ(text->text, "7/0");

    // Resized as the player's life gauge is: the new length is the full mark.
    g->SetGaugeLength(56, 40);
    g->SetParam(50, 100);
    engine.Step(0.03f);
    EXPECT_FLOAT_EQ(base->GetRectTransform()->Size().x, 56);
    // The first argument set the base's width, the second the bar's full length: half of 40 is 20.
    EXPECT_FLOAT_EQ(bar->GetRectTransform()->Size().x, 20);

    // A vertical radial gauge: the fill at start is the full mark.
    Image* ring = SceneUi::CreateImage("Ring", canvas->GetTransform(), {0.5f, 0.5f}, {0, 0}, {100, 100}, Color::White());
    ring->type = Image::Type::Filled;
    ring->fillAmount = 0.5f;
    auto* cg = ring->GetGameObject()->AddComponent<CircleGauge>();
    cg->SetParam(1, 4);
    engine.Step(0.03f);
    // A quarter of the starting fill: 0.5 * 1 / 4 = 0.125.
    EXPECT_FLOAT_EQ(ring->fillAmount, 0.125f);
}
