#pragma once
// The desktop window's own keys: F11 switches between full screen and the window.
#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

class WindowKeys : public Subsystem {
public:
    explicit WindowKeys(Engine& engine) : _engine(engine) {}
    void BeginFrame() override;

private:
    Engine& _engine;
};

}  // namespace engine
