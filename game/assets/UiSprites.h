#pragma once
// The interface's pictures, drawn by the program into the atlas: rounded panels (nine-
// sliced), discs and rings. One set per thread (each client has its own atlas).
#include "engine/ui/Sprite.h"

namespace game::UiSprites {

// A rounded rectangle with borders of the radius; white, tinted by the image colour.
engine::SpriteRef RoundedRect(int radius = 16);
// Same, with a darker rim of the given width.
engine::SpriteRef RoundedFrame(int radius, int rim);
engine::SpriteRef Disc(int diameter = 128);
engine::SpriteRef Ring(int diameter = 256, int thickness = 12);

}  // namespace game::UiSprites
