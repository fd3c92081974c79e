/*
 * Colours a text in two stages: SetColor copies one table row into the gradient and outline
 * components, and ModifyMesh paints the gradient's two colours onto the glyph vertices. Attach
 * creates both components, links them and starts with White.
 */
#include "game/ui/TextGradation.h"

#include <cmath>

namespace game {

namespace {

// Vertex colours are drawn at 8 bits per channel.
Color To8Bit(Color c)
{
    // Clamping comes before scaling, so out-of-range input ends at 0 or 1. As an example, 0.5 *
    // 255 = 127.5 rounds to 128 and gives 128/255.
    auto q = [](float v) { return std::round(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255) / 255; };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Rows are indexed by the number of the enum value, so they must stay in the enum's order.
const std::array<TextGradation::Colors, 7> t_colors = {{
    {{1, 1, 1, 1}, {1, 1, 1, 1}, {0.125f, 0.125f, 0.125f, 1}},              // White
    {{1, 1, 1, 1}, {0, 0.75f, 1, 1}, {0, 0, 0.5f, 1}},                      // Blue
    {{1, 1, 1, 1}, {1, 0, 0, 1}, {0.5f, 0, 0, 1}},                          // Red
    {{1, 0.6f, 0, 1}, {0.5625f, 0.1875f, 0, 1}, {0.1875f, 0.0625f, 0, 1}},  // Copper
    {{1, 1, 1, 1}, {0.375f, 0.5f, 0.5f, 1}, {0.2f, 0.3f, 0.3f, 1}},         // Silver
    {{1, 1, 0, 1}, {1, 0.75f, 0, 1}, {0.5f, 0.25f, 0, 1}},                  // Gold
    {{1, 0, 1, 1}, {0.375f, 0, 1, 1}, {0, 0, 0.5f, 1}},                     // Parple
}};

}  // namespace

void GradationController::ModifyMesh(VertexHelper& vh)
{
    if (!IsActiveAndEnabled()) return;
    // Quads come as bottom left, top left, top right, bottom right.
    const Color top = To8Bit(colorTop), bottom = To8Bit(colorBottom);
    // The bound admits whole quads only: of 10 vertices, 0 to 7 are painted and the last two keep
    // their colour.
    for (size_t i = 0; i + 3 < vh.vertices.size(); i += 4) {
        vh.vertices[i].color = bottom;
        vh.vertices[i + 1].color = top;
        vh.vertices[i + 2].color = top;
        vh.vertices[i + 3].color = bottom;
    }
}

TextGradation::Colors TextGradation::GetColors(eGradationType type)
{
    const int i = static_cast<int>(type);
    // MAX is 7 and there are seven rows, so it fails the bound and takes row 0.
    return t_colors[i >= 0 && i < static_cast<int>(t_colors.size()) ? i : 0];
}

void TextGradation::SetColor(eGradationType type)
{
    GradationController* g = _gradation.Get();
    // Without a gradient the outline stays unchanged too; without an outline the gradient is still
    // set.
    if (!g) return;
    const Colors c = GetColors(type);
    g->colorTop = c.top;
    g->colorBottom = c.bottom;
    if (Outline* o = _outLine.Get()) o->effectColor = c.outline;
}

TextGradation* TextGradation::Attach(engine::Text* text, Vector2 outlineDistance)
{
    GameObject* go = text->GetGameObject();
    auto* gradation = go->AddComponent<GradationController>();
    auto* outline = go->AddComponent<Outline>();
    outline->effectDistance = outlineDistance;
    // Both references must be in place before SetColor runs below, as it does nothing without the
    // gradient.
    auto* t = go->AddComponentWith<TextGradation>([&](TextGradation& tg) {
        tg._gradation = gradation;
        tg._outLine = outline;
    });
    t->SetColor(eGradationType::White);
    return t;
}

}  // namespace game
