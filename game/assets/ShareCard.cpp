/*
 * Paints a fixed picture in software, working in float colour from back to front: sky, clouds,
 * hill, then the character faces blended in by their alpha. The order matters because each layer
 * mixes over what is already there. A last pass rounds to bytes and makes the picture fully
 * opaque. No state is kept, so each call does all the work again.
 */
#include "game/assets/ShareCard.h"

#include <algorithm>
#include <cmath>

#include "game/assets/FaceSprites.h"

namespace game::ShareCard {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// d is a signed distance, negative inside the shape; with edge 2, -1 gives 1, 0 gives 0.5 and 1
// gives 0.
float Smooth(float edge, float d) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); }

}  // namespace

std::vector<uint8_t> Paint()
{
    std::vector<Rgb> px(static_cast<size_t>(kWidth) * kHeight);
    const Rgb skyTop{0.40f, 0.66f, 0.94f}, skyLow{0.84f, 0.93f, 1.0f};
    const Rgb grassTop{0.50f, 0.80f, 0.36f}, grassLow{0.30f, 0.60f, 0.26f};
    // Cloud puffs: centre x, y and radius in pixels.
    const float clouds[][3] = {{150, 110, 46}, {205, 95, 60}, {262, 115, 42}, {720, 80, 40}, {770, 66, 56},
                               {830, 84, 44}, {470, 150, 30}, {505, 140, 38}, {540, 152, 28}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            Rgb c = Mix(skyTop, skyLow, fy / kHeight);
            float cloud = 0;
            // Taking the largest cover, not the sum, lets overlapping puffs merge into one cloud.
            for (const auto& k : clouds) cloud = std::max(cloud, Smooth(2, std::hypot(fx - k[0], fy - k[1]) - k[2]));
            c = Mix(c, {1, 1, 1}, cloud * 0.95f);
            // A rolling hill line, the grass darker towards the bottom.
            const float hill = kHeight * 0.62f + std::sin(fx * 0.009f) * 18 + std::sin(fx * 0.021f + 1) * 8;
            // Rows grow downwards, so hill - fy is negative below the line and g reaches 1 there.
            const float g = Smooth(2, hill - fy);
            c = Mix(c, Mix(grassTop, grassLow, std::clamp((fy - hill) / (kHeight - hill), 0.0f, 1.0f)), g);
            px[static_cast<size_t>(y) * kWidth + x] = c;
        }
    // The five cats along the hill, the middle one a little larger.
    const int sizes[] = {170, 180, 200, 180, 170};
    // sizes needs an entry for each character index.
    for (int i = 0; i < FaceSprites::kCharacterCount; ++i) {
        const int size = sizes[i];
        const std::vector<uint8_t> face = FaceSprites::Pixels(i, size);
        // The middle cat, i = 2, gets cx = 512 and top = 317 - 100 - 24 = 193; the first gets cx =
        // 112 and top = 317 - 85 + 20 = 252, so the row arches.
        const int cx = 112 + i * 200, top = static_cast<int>(kHeight * 0.62f) - size / 2 - (i == 2 ? 24 : 0) +
                                            static_cast<int>(std::abs(i - 2) * 10);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int X = cx - size / 2 + x, Y = top + y;
                if (X < 0 || Y < 0 || X >= kWidth || Y >= kHeight) continue;
                const uint8_t* q = &face[(static_cast<size_t>(y) * size + x) * 4];
                const float a = q[3] / 255.0f;
                Rgb& d = px[static_cast<size_t>(Y) * kWidth + X];
                d = Mix(d, {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f}, a);
            }
    }
    std::vector<uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(px[i].r, 0.0f, 1.0f) * 255));
        rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(px[i].g, 0.0f, 1.0f) * 255));
        rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(px[i].b, 0.0f, 1.0f) * 255));
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

}  // namespace game::ShareCard
