#pragma once
#include "game/GameBase.h"

namespace game {

// The sky, clouds and grass behind the login and lobby screens (with the five cats peeking).
void BuildBackdrop(Transform* canvas, bool withCats);

}  // namespace game
