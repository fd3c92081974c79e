#pragma once
// Frame and game time of the current engine.

namespace engine {

struct TimeState {
    float deltaTime = 0;          // scaled seconds since the previous frame
    float unscaledDeltaTime = 0;  // real seconds since the previous frame
    // Sums in double: a float clock would round each frame's step away after hours of play.
    double time = 0;              // scaled game time since start
    double unscaledTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    long frameCount = 0;
    float fixedAccumulator = 0;
};

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float GameTime();
float FixedDeltaTime();
float TimeScale();
void SetTimeScale(float scale);
long FrameCount();
}  // namespace Time

}  // namespace engine
