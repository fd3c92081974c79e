#include "game/assets/ArenaTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "game/assets/ValueNoise.h"

namespace game::ArenaTextures {

using namespace engine;

namespace {

// A w x h picture from f(x, y) with x, y in pixels; `repeat` for pictures that tile.
TextureRef Draw(int w, int h, bool repeat, const std::function<Color(int, int)>& f)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = f(x, y);
            uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.r) * 255));
            q[1] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.g) * 255));
            q[2] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.b) * 255));
            q[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.a) * 255));
        }
    auto t = std::make_shared<Texture>(w, h, std::move(px));
    t->repeat = repeat;
    return t;
}

Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Distance in pixels to the nearest line of a grid of `cell` pixels.
float GridDistance(int x, int y, int cell)
{
    int dx = std::min(x % cell, cell - 1 - x % cell), dy = std::min(y % cell, cell - 1 - y % cell);
    return static_cast<float>(std::min(dx, dy));
}

constexpr int kSize = 256;

}  // namespace

TextureRef Turf()
{
    // Two tiles of 128 pixels each way, light and dark in a checker.
    thread_local TextureRef t = Draw(kSize, kSize, true, [](int x, int y) {
        const Color light{0.5f, 0.72f, 0.36f}, dark{0.45f, 0.67f, 0.33f};
        bool odd = ((x / 128) + (y / 128)) % 2;
        Color c = odd ? dark : light;
        float n = ValueNoise::Fbm(x / 16.0f, y / 16.0f, 3, 11, 16);
        c = Scale(c, 0.9f + 0.2f * n);
        // Blades: fine speckles, lighter and darker.
        float blade = ValueNoise::Hash(x, y, 5);
        if (blade > 0.93f) c = Scale(c, 1.12f);
        else if (blade < 0.05f) c = Scale(c, 0.86f);
        // A soft seam between tiles.
        float d = GridDistance(x, y, 128);
        if (d < 2) c = Scale(c, 0.9f + 0.05f * d);
        return c;
    });
    return t;
}

TextureRef Stone()
{
    // Four courses of bricks, 64 pixels high, offset by half a brick every other course.
    thread_local TextureRef t = Draw(kSize, kSize, true, [](int x, int y) {
        const int course = y / 64, bw = 128;
        const int shift = course % 2 ? bw / 2 : 0;
        const int bx = (x + shift) % kSize / bw;
        const float tint = 0.88f + 0.16f * ValueNoise::Hash(bx, course, 3);
        Color c = Scale(Color{0.74f, 0.71f, 0.66f}, tint);
        c = Scale(c, 0.92f + 0.14f * ValueNoise::Fbm(x / 12.0f, y / 12.0f, 3, 7, 21));
        const int lx = (x + shift) % bw, ly = y % 64;
        const float edge = static_cast<float>(std::min({lx, bw - 1 - lx, ly, 63 - ly}));
        if (edge < 3) c = Mix(Color{0.42f, 0.4f, 0.38f}, c, edge / 3.0f * 0.5f);
        // The upper edge of each brick catches the light.
        if (ly >= 3 && ly < 6) c = Scale(c, 1.06f);
        return c;
    });
    return t;
}

TextureRef Rock()
{
    thread_local TextureRef t = Draw(kSize, kSize, true, [](int x, int y) {
        // Strata: bands that wobble along x.
        float wobble = ValueNoise::Fbm(x / 32.0f, 3.5f, 3, 17, 8) * 24;
        float band = std::fmod(y + wobble, 48.0f) / 48.0f;
        Color a{0.56f, 0.47f, 0.38f}, b{0.46f, 0.38f, 0.31f};
        Color c = Mix(a, b, 0.5f + 0.5f * std::sin(band * Mathf::PI * 2));
        c = Scale(c, 0.82f + 0.3f * ValueNoise::Fbm(x / 10.0f, y / 10.0f, 4, 29, 25));
        // Dark cracks between the bands.
        if (band < 0.05f) c = Scale(c, 0.75f);
        return c;
    });
    return t;
}

TextureRef Plaza()
{
    thread_local TextureRef t = Draw(kSize, kSize, true, [](int x, int y) {
        const int cell = 64;
        const int cx = x / cell, cy = y / cell;
        float tint = 0.9f + 0.12f * ValueNoise::Hash(cx, cy, 9);
        Color c = Scale(Color{0.86f, 0.8f, 0.68f}, tint);
        c = Scale(c, 0.94f + 0.1f * ValueNoise::Fbm(x / 8.0f, y / 8.0f, 3, 41, 32));
        float d = GridDistance(x, y, cell);
        if (d < 2.5f) c = Mix(Color{0.62f, 0.57f, 0.5f}, c, 0.4f + d / 2.5f * 0.6f);
        return c;
    });
    return t;
}

TextureRef Barrier()
{
    thread_local TextureRef t = Draw(128, 128, true, [](int x, int y) {
        // Diagonal stripes, 32 pixels apart, soft edged.
        float s = std::fmod(static_cast<float>(x + y), 32.0f) / 32.0f;
        float stripe = Mathf::Clamp01(1 - std::fabs(s - 0.5f) * 4);
        // Texture rows run top down; the wall's foot is the bottom row.
        float height = 1 - (y + 0.5f) / 128.0f;
        float fade = 0.35f + 0.65f * (1 - height);
        return Color{1, 1, 1, (0.35f + 0.65f * stripe) * fade};
    });
    return t;
}

TextureRef Sky()
{
    thread_local TextureRef t = Draw(4, 256, false, [](int, int y) {
        float v = (y + 0.5f) / 256.0f;  // 0 overhead .. 1 straight down
        const Color zenith{0.24f, 0.5f, 0.9f}, horizon{0.78f, 0.9f, 0.98f}, below{0.88f, 0.93f, 0.97f};
        if (v < 0.5f) return Mix(zenith, horizon, std::pow(v / 0.5f, 1.6f));
        return Mix(horizon, below, Mathf::Clamp01((v - 0.5f) * 4));
    });
    return t;
}

}  // namespace game::ArenaTextures
