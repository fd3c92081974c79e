#pragma once
// Name colours by rating: a two-colour gradient over each glyph (GradationController, a
// mesh effect) and the text's outline. TextGradation applies one row of the colour table.
#include <array>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

// Each glyph shaded from colorTop at its upper edge to colorBottom at its lower edge; the
// vertex colours are replaced.
class GradationController : public BaseMeshEffect {
public:
    Color colorTop = Color::White();
    Color colorBottom = Color::White();

    void ModifyMesh(VertexHelper& vh) override;
};

class TextGradation : public Component {
public:
    enum class eGradationType { White = 0, Blue, Red, Copper, Silver, Gold, Parple, MAX };

    struct Colors {
        Color top, bottom, outline;
    };
    // By type; MAX (and anything outside) paints as White.
    static Colors GetColors(eGradationType type);

    Ref<GradationController> _gradation;
    Ref<Outline> _outLine;
    float ttt = 0;

    void SetColor(eGradationType type);

    // Gives a text the gradient and the outline, in the order they must run (the gradient
    // first, so the outline copies keep their own colour). Call before any other effect.
    static TextGradation* Attach(engine::Text* text, Vector2 outlineDistance = {1.5f, -1.5f});
};

}  // namespace game
