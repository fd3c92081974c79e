#pragma once
// A per-engine service (physics, rendering, audio, input, networking) that the frame loop
// drives at fixed points. Each has a null twin so that anything can run headless.

namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Start of a frame, before any component runs (input, network pumps).
    virtual void BeginFrame() {}
    // After the components' FixedUpdate, once per fixed step (physics).
    virtual void FixedStep(float /*dt*/) {}
    // After LateUpdate: draw the frame, then the overlay pass.
    virtual void Render() {}
    // After destruction and scene loads at the end of the frame.
    virtual void EndFrame() {}
};

}  // namespace engine
