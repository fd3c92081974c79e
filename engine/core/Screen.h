#pragma once
// Size of the current engine's screen in pixels.
#include "engine/core/Engine.h"

namespace engine::Screen {
inline int Width() { return Engine::Current().ScreenWidth(); }
inline int Height() { return Engine::Current().ScreenHeight(); }
}  // namespace engine::Screen
