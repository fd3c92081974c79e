#pragma once
// How a surface looks: a colour, an optional texture with offset and tiling, lit or not.
// Materials are shared between renderers (std::shared_ptr); a change shows on all of them.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(Color c) : color(c) {}

    Color color = Color::White();
    std::shared_ptr<const Texture> mainTexture;  // null: plain colour
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool lit = true;           // false: colour and texture as they are
    bool transparent = false;  // drawn after the opaque ones, blended, without depth writes
    Color emission = Color::Black();
    // Opaque surfaces draw in rising order, near to far within one order. Big floors and the
    // sky go after what stands on them, so that depth testing skips their hidden pixels.
    int drawOrder = 0;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
