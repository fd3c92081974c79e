/*
 * Builds the masked number types, each with a seed drawn once at construction and kept for the
 * object's life. Reading and writing XOR with that same seed, so a stored word means nothing
 * without the seed beside it. The factory functions return the values behind the shared interface,
 * owned by the caller.
 */
#include "game/foundation/SecureValues.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>

namespace game {

namespace {
// A fresh clock-seeded generator per value; the counter keeps values made in the same
// clock tick from sharing a seed.
uint32_t DrawSeed()
{
    static std::atomic<uint64_t> counter{0};
    auto tick = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::minstd_rand gen(static_cast<uint32_t>(tick ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ (tick >> 32)));
    std::uniform_int_distribution<int32_t> draw(0, 2147483646);
    // Both draws stay below 2^31, so the OR never sets the top bit and the result also fits
    // SecureInt's signed seed.
    return static_cast<uint32_t>(draw(gen) | draw(gen));
}
}  // namespace

SecureInt::SecureInt(int32_t v) : seed(static_cast<int32_t>(DrawSeed())) { _value = v ^ seed; }

SecureUInt::SecureUInt(uint32_t v) : seed(DrawSeed()) { _value = v ^ seed; }

// Only the low byte is kept, and WordMask() repeats it: 0x5A becomes 0x5A5A5A5A. The seed must be
// set before SetValue uses it.
SecureFloat::SecureFloat(float v) : seed(static_cast<uint8_t>(DrawSeed() & 0xFF)) { SetValue(v); }

void SecureFloat::Xor(std::array<uint8_t, 4>& arr) const
{
    // XOR undoes itself, so the same call masks and unmasks.
    for (auto& b : arr) b ^= seed;
}

namespace SecureValues {
std::unique_ptr<ISecureValue<int32_t>> Int(int32_t v) { return std::make_unique<SecureInt>(v); }
std::unique_ptr<ISecureValue<uint32_t>> UInt(uint32_t v) { return std::make_unique<SecureUInt>(v); }
std::unique_ptr<ISecureValue<float>> Float(float v) { return std::make_unique<SecureFloat>(v); }
}  // namespace SecureValues

}  // namespace game
