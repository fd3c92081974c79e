#pragma once
// A picture in a rectangle: plain, nine-sliced (borders kept, middle stretched) or filled
// (a bar along x or y, or a radial fill around the centre, by fill amount).
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Radial360 origins, as the starting edge of the sweep.
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    SpriteRef sprite;  // null: white
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;  // Origin360 for radial; 0 left/bottom, 1 right/top for bars
    bool fillClockwise = true;
    bool preserveAspect = false;

    void PopulateMesh(VertexHelper& vh) override;
    const Texture* MainTexture() const override;

    // Its sprite's size in canvas units.
    void SetNativeSize();

private:
    void Radial(VertexHelper& vh, Rect r, Rect uv, Color c) const;
    void Sliced(VertexHelper& vh, Rect r, Rect uv, Color c) const;
};

}  // namespace engine
