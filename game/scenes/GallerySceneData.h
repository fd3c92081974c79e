#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterGalleryScene();

}  // namespace game
