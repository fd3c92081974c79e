/*
 * Draws uniform numbers from one generator; the static shortcuts use the current engine's.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

int Random::Range(int min, int max)
{
    if (max <= min) return min;
    // The distribution includes both its ends, so Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(dist(_gen));
}

float Random::Range(float min, float max)
{
    if (max <= min) return min;
    // This distribution excludes its upper end, so the end moves one double past max.
    std::uniform_real_distribution<double> dist(min, std::nextafter(static_cast<double>(max), 1e300));
    return std::min(static_cast<float>(dist(_gen)), max);
}

int Random::RangeInt(int min, int max) { return Engine::Current().GetRandom().Range(min, max); }
float Random::RangeFloat(float min, float max) { return Engine::Current().GetRandom().Range(min, max); }
float Random::Value01() { return Engine::Current().GetRandom().Value(); }

}  // namespace engine
