/*
 * Computes four small particle pictures from formulas. An accessor hands Draw a function giving
 * the opacity at a point, and Draw samples it over the whole square. The result is kept in a
 * thread_local, so the first call on a thread does the drawing and later ones return the same
 * texture.
 */
#include "game/assets/EffectTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/assets/ValueNoise.h"

namespace game::EffectTextures {

using namespace engine;

namespace {

constexpr int kSize = 64;

// Fills a white picture whose alpha is f(x, y) with x, y from -1 to 1.
std::shared_ptr<const Texture> Draw(const std::function<float(float, float)>& f)
{
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples pixel centres, from -0.984 to 0.984, which keeps the pictures symmetric
            // about 0.
            float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
            uint8_t* q = &px[(static_cast<size_t>(y) * kSize + x) * 4];
            q[0] = q[1] = q[2] = 255;
            // The clamp lets the formulas run below 0 or above 1, as Spark does at its centre.
            q[3] = static_cast<uint8_t>(std::lround(std::clamp(f(u, v), 0.0f, 1.0f) * 255));
        }
    return std::make_shared<const Texture>(kSize, kSize, std::move(px));
}

}  // namespace

std::shared_ptr<const Texture> Spark()
{
    thread_local auto t = Draw([](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        float core = std::max(0.0f, 1 - r * 2.2f);
        // Two thin crossed rays, fading towards the tips.
        float rays = std::max(std::max(0.0f, 1 - std::fabs(u) * 9) * (1 - std::fabs(v)),
                              std::max(0.0f, 1 - std::fabs(v) * 9) * (1 - std::fabs(u)));
        return core * core + rays;
    });
    return t;
}

std::shared_ptr<const Texture> Smoke()
{
    thread_local auto t = Draw([](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        float n = ValueNoise::At(u * 3 + 7, v * 3 + 3) * 0.6f + ValueNoise::At(u * 7 + 1, v * 7 + 5) * 0.4f;
        // Noise frays the outline: the puff reaches r = 0.91 where n is 1, but only 0.625 where n
        // is 0.
        float body = std::clamp(1 - r * (1.1f + 0.5f * (1 - n)), 0.0f, 1.0f);
        return body * (0.55f + 0.45f * n);
    });
    return t;
}

std::shared_ptr<const Texture> Ring()
{
    thread_local auto t = Draw([](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        float d = std::fabs(r - 0.82f);
        // Falls to 0 at 1/9 from the peak, so the ring lies between about 0.71 and 0.93.
        return std::max(0.0f, 1 - d * 9);
    });
    return t;
}

std::shared_ptr<const Texture> Chip()
{
    thread_local auto t = Draw([](float u, float v) {
        // A slanted shard, sharper than a dot.
        float a = std::fabs(u * 0.8f + v * 0.35f), b = std::fabs(v * 0.9f - u * 0.2f);
        // The factor 6 makes the edge steep: full opacity up to 5/6, then down to 0 at 1.
        return (1 - std::max(a, b)) * 6;
    });
    return t;
}

}  // namespace game::EffectTextures
