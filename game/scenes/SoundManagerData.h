#pragma once
#include "game/GameBase.h"

namespace game {

void RegisterSoundManagerTemplate();  // "SoundManager": every effect and tune

}  // namespace game
