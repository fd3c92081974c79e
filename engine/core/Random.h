#pragma once
// The engine's random numbers, one generator per engine.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = std::random_device{}()) : _gen(seed) {}
    void Seed(uint64_t seed) { _gen.seed(seed); }
    // min inclusive, max exclusive; returns min when max <= min.
    int Range(int min, int max);
    // Both ends inclusive.
    float Range(float min, float max);
    // 0..1 inclusive.
    float Value() { return Range(0.0f, 1.0f); }

    // Shortcuts to the current engine's generator.
    static int RangeInt(int min, int max);
    static float RangeFloat(float min, float max);
    static float Value01();

private:
    std::mt19937_64 _gen;
};

}  // namespace engine
