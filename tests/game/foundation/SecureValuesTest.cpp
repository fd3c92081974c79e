/*
 * Checks number wrappers that keep their value in a masked form and unmask it on reading. Values
 * must survive SetValue and Value exactly, whether the wrapper is built directly or comes from the
 * SecureValues factory. Reading must also leave the masked form as it was.
 */
#include "game/foundation/SecureValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace game;

TEST(SecureValues, EveryIntAndUIntReadsBack)
{
    SecureInt si(0);
    SecureUInt su(0);
    uint64_t bad = 0;
    // The counter is 64 bits wide because a 32-bit one would wrap from 0xFFFFFFFF to 0 and the
    // loop would not end. Mismatches are summed and checked once, which avoids billions of
    // separate assertions.
    for (uint64_t i = 0; i <= 0xFFFFFFFFull; ++i) {
        const auto u = static_cast<uint32_t>(i);
        const auto s = static_cast<int32_t>(u);
        si.SetValue(s);
        su.SetValue(u);
        bad += (si.Value() != s) + (su.Value() != u);
    }
    EXPECT_EQ(bad, 0u);
    // Through the factory and the interface too, at the extremes.
    for (int32_t v : {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()}) {
        auto p = SecureValues::Int(v);
        EXPECT_EQ(p->Value(), v);
    }
    EXPECT_EQ(SecureValues::UInt(0xFFFFFFFFu)->Value(), 0xFFFFFFFFu);
}

// Bits are compared instead of floats, because a NaN is unequal to itself and -0 equals 0.
TEST(SecureValues, FloatsReadBackBitForBit)
{
    const uint32_t patterns[] = {
        0x80000000u,  // -0
        0x00000000u, 0x7F800000u, 0xFF800000u,  // +inf, -inf
        0x7FC00000u, 0x7FC12345u, 0xFFFFFFFFu,  // quiet NaNs with payloads
        0x7F800001u, 0x7FA5A5A5u,               // signalling NaNs
        0x00000001u, 0x807FFFFFu,               // subnormals
        0x3F800000u, 0x7F7FFFFFu,
    };
    for (uint32_t bits : patterns) {
        SecureFloat f(std::bit_cast<float>(bits));
        EXPECT_EQ(std::bit_cast<uint32_t>(f.Value()), bits) << std::hex << bits;
        // Flipping the lowest bit overwrites a stored value with a close neighbour. For 0x7F800000
        // it turns infinity into a signalling NaN.
        f.SetValue(std::bit_cast<float>(bits ^ 0x1u));
        EXPECT_EQ(std::bit_cast<uint32_t>(f.Value()), bits ^ 0x1u) << std::hex << bits;
        auto p = SecureValues::Float(std::bit_cast<float>(bits));
        EXPECT_EQ(std::bit_cast<uint32_t>(p->Value()), bits) << std::hex << bits;
    }
    EXPECT_TRUE(std::signbit(SecureFloat(-0.0f).Value()));
}

TEST(SecureValues, MaskedFormDiffersAndReadsDoNotChangeIt)
{
    int sameMask = 0, plainVisible = 0;
    for (int i = 0; i < 200; ++i) {
        SecureInt a(12345), b(12345);
        // Two wrappers of the same number should normally differ in their masked words, as each
        // draws its own seed.
        sameMask += a.MaskedWord() == b.MaskedWord();
        plainVisible += a.MaskedWord() == 12345;
        const int32_t before = a.MaskedWord();
        EXPECT_EQ(a.Value(), 12345);
        EXPECT_EQ(a.Value(), 12345);
        EXPECT_EQ(a.MaskedWord(), before);
        SecureUInt u(7);
        // 7 has a clear top bit, so a set one could only come from the mask.
        EXPECT_EQ(u.MaskedWord() & 0x80000000u, 0u);  // the seed never masks the top bit
        SecureFloat f(2.5f);
        const auto bytes = f.MaskedBytes();
        EXPECT_EQ(f.Value(), 2.5f);
        EXPECT_EQ(f.MaskedBytes(), bytes);
    }
    // Seeds are random 31-bit ORs; a collision or a zero seed should be very rare.
    EXPECT_LT(sameMask, 5);
    EXPECT_LT(plainVisible, 5);
}
