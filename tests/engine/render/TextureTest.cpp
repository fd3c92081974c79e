#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Drawn art: flat colours and a few edges, as the game's pictures are.
std::vector<uint8_t> Stripes(int w, int h, int bytesPerPixel)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * bytesPerPixel);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i / bytesPerPixel / 16 % 2) * 200 + i % 3);
    return px;
}

}  // namespace

// Packing never changes what is read: every reader unpacks, every change starts from the
// real pixels, and a change counts as one as before.
TEST(Texture, APackedTextureReadsAndChangesAsBefore)
{
    for (Texture::Format format : {Texture::Format::Rgba8, Texture::Format::Alpha8}) {
        const int bpp = format == Texture::Format::Alpha8 ? 1 : 4;
        const std::vector<uint8_t> pixels = Stripes(256, 128, bpp);
        Texture t(format, 256, 128, pixels);
        const std::vector<uint8_t> rgba = t.Rgba();
        t.Pack();
        ASSERT_TRUE(t.IsPacked());
        EXPECT_EQ(t.AlphaAt(17, 3), bpp == 1 ? pixels[3 * 256 + 17] : pixels[(3 * 256 + 17) * 4 + 3]);
        EXPECT_FALSE(t.IsPacked());
        t.Pack();
        EXPECT_EQ(t.Pixels(), pixels);
        t.Pack();
        EXPECT_EQ(t.Rgba(), rgba);

        t.Pack();
        const uint32_t revision = t.Revision();
        const uint8_t block[4 * 4] = {9, 9, 9, 77, 9, 9, 9, 77, 9, 9, 9, 77, 9, 9, 9, 77};
        t.WriteBlock(10, 20, 2, 2, block);
        EXPECT_GT(t.Revision(), revision);
        EXPECT_EQ(t.AlphaAt(11, 21), 77);
        EXPECT_EQ(t.AlphaAt(12, 21), t.Rgba()[(21 * 256 + 12) * 4 + 3]);  // the rest kept
        EXPECT_EQ(t.AlphaAt(12, 21), rgba[(21 * 256 + 12) * 4 + 3]);

        t.Pack();
        t.SetPixels(pixels);
        EXPECT_FALSE(t.IsPacked());
        EXPECT_EQ(t.Pixels(), pixels);
        EXPECT_THROW(t.SetPixels(std::vector<uint8_t>(3)), std::invalid_argument);
    }
}

// Pixels that hardly compress stay as they are, and a tiny texture is not worth it.
TEST(Texture, NoiseAndTinyTexturesStayUnpacked)
{
    std::vector<uint8_t> noise(128 * 128 * 4);
    uint32_t state = 12345;
    for (uint8_t& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    Texture t(128, 128, noise);
    t.Pack();
    EXPECT_FALSE(t.IsPacked());
    EXPECT_EQ(t.Pixels(), noise);
    Texture one(1, 1, {255, 255, 255, 255});
    one.Pack();
    EXPECT_FALSE(one.IsPacked());
}
