#pragma once
// Game code is written against the engine's names directly.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {
using namespace engine;
}
