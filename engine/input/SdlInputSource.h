#pragma once
// Touch, mouse, key, text and window events from SDL (needs SDL video started by a window).
#include <memory>

#include "engine/input/Input.h"

namespace engine {

std::unique_ptr<InputSource> CreateSdlInputSource();

}  // namespace engine
