/*
 * Draws the rank badges and a sparkle from vector shapes. Build turns a rank into a list of
 * coloured layers, through Iron for the first eight ranks and Medal for the rest, and Paint makes
 * a sprite of the list. All does this once per thread and keeps each badge at its rank's index.
 * The shapes share coordinates centred on the origin, with y pointing up.
 */
#include "game/assets/BadgeSprites.h"

#include <cmath>

#include "game/assets/VectorShapes.h"

namespace game::BadgeSprites {

using namespace VectorShapes;

namespace {

constexpr PaintStyle kStyle{.size = 96, .outline = 0.06f, .lift = 0.3f};

struct Metal {
    Color light, dark, mark;
};
const Metal kIron{{0.62f, 0.66f, 0.72f}, {0.34f, 0.38f, 0.45f}, {0.97f, 0.93f, 0.80f}};
const Metal kBronze{{0.88f, 0.58f, 0.32f}, {0.58f, 0.32f, 0.16f}, {1.0f, 0.92f, 0.75f}};
const Metal kSilver{{0.90f, 0.93f, 0.96f}, {0.55f, 0.62f, 0.70f}, {1.0f, 1.0f, 1.0f}};
const Metal kGold{{1.0f, 0.86f, 0.30f}, {0.80f, 0.52f, 0.10f}, {1.0f, 0.98f, 0.85f}};

// Scaled about the origin, so the 0.8 shield sits inside the full one and leaves a rim.
Shape Shield(float k)
{
    return Polygon({{-0.74f * k, 0.84f * k}, {0.74f * k, 0.84f * k}, {0.74f * k, -0.02f * k}, {0, -0.92f * k},
                    {-0.74f * k, -0.02f * k}});
}

// An upward chevron whose tip is at (0, y).
Shape Chevron(float y, float w, float h, float t)
{
    // The lower edge is the upper one moved down by t, so t is the thickness measured vertically.
    return Polygon({{-w, y - h}, {0, y}, {w, y - h}, {w, y - h - t}, {0, y - t}, {-w, y - h - t}});
}

// Iron ranks: a shield with 1..4 chevrons (the first four) or 1..4 bars and a chevron.
std::vector<Layer> Iron(int index)
{
    std::vector<Layer> l{{Shield(1), kIron.light}, {Shield(0.8f), kIron.dark}};
    const int n = index % 4 + 1;
    if (index < 4) {
        // The start rises with n to keep the stack centred: three chevrons have their tips at
        // 0.72, 0.42 and 0.12, a single one at 0.42.
        const float step = 0.3f, top = 0.22f + step * (n - 1) * 0.5f;
        for (int i = 0; i < n; ++i) l.push_back({Chevron(top - step * i + 0.2f, 0.46f, 0.3f, 0.14f), kIron.mark});
    } else {
        const float step = 0.2f, top = 0.5f;
        for (int i = 0; i < n; ++i) l.push_back({Box({0, top - step * i}, {0.44f, 0.065f}, 0, 0.03f), kIron.mark});
        l.push_back({Chevron(top - step * n + 0.02f, 0.4f, 0.26f, 0.13f), {0.95f, 0.45f, 0.3f}});
    }
    return l;
}

// 1..4 stars spread over the middle of a medal.
void Stars(std::vector<Layer>& l, int n, Color c, float scale = 1)
{
    // Indexed by n - 1, so n must be 1 to 4.
    static const std::vector<std::vector<Vector2>> kPlaces = {
        {{0, 0}},
        {{-0.22f, 0}, {0.22f, 0}},
        {{0, 0.2f}, {-0.22f, -0.14f}, {0.22f, -0.14f}},
        {{0, 0.26f}, {-0.25f, 0}, {0.25f, 0}, {0, -0.26f}},
    };
    const float r = (n == 1 ? 0.36f : n == 2 ? 0.22f : 0.19f) * scale;
    for (Vector2 p : kPlaces[static_cast<size_t>(n - 1)]) l.push_back({Star(p * scale, r, r * 0.45f), c});
}

// Decorations add up with extra: 1 gives the laurel, 2 also the wings, 3 also the crown and a red
// centre.
std::vector<Layer> Medal(const Metal& m, int stars, int extra)
{
    std::vector<Layer> l;
    if (extra >= 2) {  // wings on both sides
        for (float s : {-1.0f, 1.0f})
            l.push_back({Polygon({{0.42f * s, 0.34f}, {0.98f * s, 0.62f}, {0.9f * s, 0.3f}, {0.98f * s, 0.18f},
                                  {0.86f * s, -0.08f}, {0.9f * s, -0.22f}, {0.46f * s, -0.3f}}),
                         m.light});
    }
    if (extra >= 3) {  // a crown above
        l.push_back({Polygon({{-0.42f, 0.62f}, {-0.5f, 0.98f}, {-0.24f, 0.78f}, {0, 1.0f}, {0.24f, 0.78f},
                              {0.5f, 0.98f}, {0.42f, 0.62f}}),
                     kGold.light});
    }
    // The disc's radius of 0.66 reaches past the wings' inner edge, so it comes after them in the
    // list.
    l.push_back({Circle({0, 0}, 0.66f), m.light});
    l.push_back({Circle({0, 0}, 0.52f), m.dark});
    if (extra >= 1) {  // a laurel inside the rim
        for (float s : {-1.0f, 1.0f})
            for (int i = 0; i < 4; ++i) {
                // Radians from -0.55 to 0.47 along the right side; s mirrors them to the left, and
                // 57.3 below converts to degrees.
                const float a = (-0.55f + 0.34f * i) * 1.0f;
                Vector2 c{s * 0.44f * std::cos(a), 0.44f * std::sin(a)};
                l.push_back({Box(c, {0.09f, 0.04f}, s * (90 - a * 57.3f) * -1, 0.035f), {0.55f, 0.78f, 0.42f}});
            }
    }
    Stars(l, stars, m.mark, stars == 1 && extra >= 3 ? 1.15f : 1);
    if (extra >= 3) l.push_back({Circle({0, 0}, 0.1f), {0.9f, 0.15f, 0.25f}});
    return l;
}

std::vector<Layer> Build(int rank)
{
    // Each metal starts again at one star: rank 13 is silver with 13 - 12 + 1 = 2 stars. Ranks
    // from 20 up share the last badge.
    if (rank < 8) return Iron(rank);
    if (rank < 12) return Medal(kBronze, rank - 8 + 1, 0);
    if (rank < 16) return Medal(kSilver, rank - 12 + 1, 1);
    if (rank < 20) return Medal(kGold, rank - 16 + 1, 2);
    return Medal(kGold, 1, 3);
}

}  // namespace

const std::vector<engine::SpriteRef>& All()
{
    // The returned reference is to the calling thread's own list, filled on its first call.
    thread_local std::vector<engine::SpriteRef> badges;
    if (badges.empty())
        for (int i = 0; i < kBadgeCount; ++i) badges.push_back(Paint(Build(i), kStyle));
    return badges;
}

engine::SpriteRef Sparkle()
{
    thread_local engine::SpriteRef sparkle;
    if (!sparkle)
        sparkle = Paint({{Star({0, 0}, 0.95f, 0.16f, 4), {1, 1, 0.92f}}, {Circle({0, 0}, 0.18f), {1, 1, 1}}},
                        PaintStyle{.size = 48, .outline = 0, .lift = 0, .rim = {1, 1, 1, 0}});
    return sparkle;
}

}  // namespace game::BadgeSprites
