#pragma once
#include "game/GameBase.h"

namespace game {

// The share and ad services of a scene: the share-post manager with its card picture, and
// the ads manager; with a canvas, the banner shows from the start, sometimes the game's own
// advertising panel at the bottom right of canvas in its place; without, only interstitials.
void AddPostManager();

void AddAdMobManager(Transform* canvas);

}  // namespace game
