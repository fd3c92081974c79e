#include "game/audio/SoundSwitches.h"

namespace game {

SoundSwitches ReadSoundSwitches() { return {}; }

}  // namespace game
