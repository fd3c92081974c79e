/*
 * Checks the built-in effects and tunes by measuring their 16-bit samples. The effect test takes
 * the loudest value of the whole clip and of its tail through Peak; the tune test weighs the jump
 * at the loop point against steps found inside the tune.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/assets/SoundAssets.h"

using namespace game;

namespace {
int Peak(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int peak = 0;
    // Widening to int first lets -32768 give 32768. The range is clamped to the clip, and an empty
    // one gives 0.
    for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}
}  // namespace

// Every effect is audible and ends in silence (a cut-off tail clicks).
TEST(SoundAssets, EffectsAreAudibleAndEndQuietly)
{
    const auto& clips = SoundEffectClips();
    ASSERT_EQ(clips.size(), static_cast<size_t>(kSoundEffectCount));
    for (const auto& c : clips) {
        ASSERT_TRUE(c) << "missing effect";
        const auto& s = c->Samples();
        EXPECT_GT(c->Length(), 0.05f) << c->Name();
        EXPECT_LT(c->Length(), 2.0f) << c->Name();
        EXPECT_GT(Peak(s, 0, s.size()), 10000) << c->Name();
        // The tail is the last fiftieth of the clip: of 22050 samples, the final 441.
        EXPECT_LT(Peak(s, s.size() - s.size() / 50, s.size()), 600) << c->Name();
    }
    EXPECT_EQ(clips[3]->Name(), "NekoShot");
    EXPECT_EQ(clips[21]->Name(), "ShotBreak");
}

// A tune's last sample runs into its first without a jump when it loops.
TEST(SoundAssets, TunesLoopWithoutAJump)
{
    const auto& tunes = MusicClips();
    ASSERT_EQ(tunes.size(), static_cast<size_t>(kMusicCount));
    for (const auto& t : tunes) {
        const auto& s = t->Samples();
        EXPECT_GT(t->Length(), 8.0f) << t->Name();
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); i += 7) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << t->Name();
    }
}
