/*
 * Destroys its own object in Awake once CheckInstance succeeds.
 */
#include "game/debug/DebugConsole.h"

namespace game {

void DebugConsole::Awake()
{
    if (CheckInstance()) Object::Destroy(GetGameObject());
}

}  // namespace game
