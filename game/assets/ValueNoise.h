#pragma once
// Smooth value noise for the pictures the program draws: deterministic, 0..1.
#include <cmath>
#include <cstdint>

namespace game::ValueNoise {

inline float Hash(int i, int j, uint32_t seed = 0)
{
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Noise on a unit lattice; `period` > 0 wraps it so that a picture of that many cells tiles.
inline float At(float x, float y, uint32_t seed = 0, int period = 0)
{
    int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    float fx = x - i, fy = y - j;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto h = [&](int a, int b) {
        if (period > 0) a = ((a % period) + period) % period, b = ((b % period) + period) % period;
        return Hash(a, b, seed);
    };
    float a = h(i, j), b = h(i + 1, j), c = h(i, j + 1), d = h(i + 1, j + 1);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of noise, each twice as fine and half as strong; tiles when `period` > 0.
inline float Fbm(float x, float y, int octaves, uint32_t seed = 0, int period = 0)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += At(x, y, seed + o, period) * amp;
        norm += amp;
        x *= 2, y *= 2, amp *= 0.5f;
        if (period > 0) period *= 2;
    }
    return sum / norm;
}

}  // namespace game::ValueNoise
