#pragma once
#include "game/GameBase.h"

namespace game {

// "DebugTools" (the client makes one for its whole run), "DebugObjectInfo", "DebugObjectInfoText".
void RegisterDebugTools();

}  // namespace game
