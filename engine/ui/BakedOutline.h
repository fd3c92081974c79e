#pragma once
// An outline's four shifted copies of a picture, composed once into one picture on the same
// atlas page, so that the interface draws one quad behind each glyph instead of four. Layers
// of one colour blend to the same pixels in any order, so the composed picture drawn once
// gives what the four copies gave.
#include <optional>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine::BakedOutline {

struct Picture {
    Rect pageTexels;    // where the composed picture is on the page, texels
    Rect sourceTexels;  // the part of the source's texel space it stands for
};

// source: the picture's region on the page in texels, rows downwards (fractional edges allowed);
// shift: how far each copy lies off it, (±x, ±y) texels; alpha: the copies' opacity.
// Nothing when the page is full or the picture would be too large. On a glyph page the
// composed picture goes onto glyph pages too (and is forgotten with them).
// Made once per thread and argument set.
std::optional<Picture> Compose(const Texture* page, Rect source, Vector2 shift, float alpha);

}  // namespace engine::BakedOutline
