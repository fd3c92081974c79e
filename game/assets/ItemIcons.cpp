/*
 * Describes item pictures as lists of coloured shapes and turns them into atlas sprites on demand.
 * Icon checks the type, looks in a cache of its thread and, on a miss, has Build list the layers
 * and Paint draw them in the common style. Layers are listed back to front, so their order decides
 * what covers what. Coordinates run roughly from -1 to 1 with y up.
 */
#include "game/assets/ItemIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "game/assets/VectorShapes.h"

namespace game::ItemIcons {

using namespace engine;

namespace {

using namespace VectorShapes;

// Shared by all icons, so that they match in size and outline.
constexpr PaintStyle kStyle{.size = 72, .outline = 0.07f};

// A rocket standing up at c, of length len, leaning by deg.
std::vector<Layer> Rocket(Vector2 c, float len, float deg, Color body)
{
    const float a = deg * Mathf::Deg2Rad;
    // A positive angle leans the rocket to the left and a negative one to the right: -35 gives up
    // = (0.57, 0.82). side is up turned a quarter to the right.
    const Vector2 up{-std::sin(a), std::cos(a)}, side{up.y, -up.x};
    const float w = len * 0.2f;
    // Maps rocket coordinates to the picture: u runs along the axis from tail to nose, s across
    // it, both as fractions of len. The shape therefore keeps its proportions at any length.
    auto at = [&](float u, float s) { return c + up * (u * len) + side * (s * len); };
    // The fins come first so that the body hides their inner edge; the nose comes after the body
    // and covers its rounded front.
    return {
        {Polygon({at(-0.5f, -0.3f), at(-0.2f, -0.1f), at(-0.2f, 0.1f), at(-0.5f, 0.3f)}), {0.9f, 0.9f, 0.92f}},
        {Capsule(at(-0.38f, 0), at(0.22f, 0), w), body},
        {Polygon({at(0.2f, -0.2f), at(0.52f, 0), at(0.2f, 0.2f)}), {0.95f, 0.95f, 0.97f}},
        {Circle(at(0.02f, 0), w * 0.45f), {0.55f, 0.85f, 1}},
    };
}

std::vector<Layer> Build(int type)
{
    switch (type) {
    case 0:  // LifeUp: a heart
        return {{Union({Circle({-0.3f, 0.22f}, 0.36f), Circle({0.3f, 0.22f}, 0.36f),
                        Polygon({{-0.64f, 0.1f}, {0.64f, 0.1f}, {0, -0.72f}})}),
                 {0.94f, 0.22f, 0.28f}},
                {Circle({-0.32f, 0.34f}, 0.1f), {1, 0.75f, 0.78f}}};
    case 1:  // LifeChargeUp: a cross
        return {{Union({Box({0, 0}, {0.24f, 0.7f}, 0, 0.08f), Box({0, 0}, {0.7f, 0.24f}, 0, 0.08f)}), {0.3f, 0.82f, 0.36f}}};
    case 2:  // MoveSpeedUp: two chevrons
        // The second chevron is this one moved 0.7 to the right, point for point; change both
        // together.
        return {{Polygon({{-0.75f, 0.6f}, {-0.35f, 0.6f}, {0.1f, 0}, {-0.35f, -0.6f}, {-0.75f, -0.6f}, {-0.3f, 0}}),
                 {0.3f, 0.85f, 0.95f}},
                {Polygon({{-0.05f, 0.6f}, {0.35f, 0.6f}, {0.8f, 0}, {0.35f, -0.6f}, {-0.05f, -0.6f}, {0.4f, 0}}),
                 {0.3f, 0.85f, 0.95f}}};
    case 3:  // AttackPowerUp: a sword
        return {{Polygon({{-0.1f, -0.2f}, {0.1f, -0.2f}, {0.1f, 0.62f}, {0, 0.82f}, {-0.1f, 0.62f}}), {0.85f, 0.88f, 0.92f}},
                {Box({0, -0.28f}, {0.36f, 0.07f}, 0, 0.04f), {0.95f, 0.75f, 0.2f}},
                {Box({0, -0.56f}, {0.08f, 0.22f}, 0, 0.04f), {0.55f, 0.32f, 0.18f}},
                {Circle({0, -0.8f}, 0.1f), {0.95f, 0.75f, 0.2f}}};
    case 4:  // AttackCountUp: three shells
    {
        std::vector<Layer> l;
        // The bullet is pushed after its case, so its rounded lower end covers the top of the
        // case.
        for (float x : {-0.48f, 0.0f, 0.48f}) {
            l.push_back({Box({x, -0.22f}, {0.16f, 0.38f}, 0, 0.04f), {0.9f, 0.7f, 0.25f}});
            l.push_back({Capsule({x, 0.2f}, {x, 0.36f}, 0.16f), {0.82f, 0.48f, 0.25f}});
        }
        return l;
    }
    case 5:  // AttackChargeUp: an hourglass
        // The end plates, centred at 0.72 and 0.08 to either side, meet the glass at 0.64. The
        // glass is a single outline that narrows to 0.12 at the middle, and the sand is listed
        // last so that it shows inside the lower half.
        return {{Box({0, 0.72f}, {0.5f, 0.08f}, 0, 0.04f), {0.5f, 0.32f, 0.2f}},
                {Box({0, -0.72f}, {0.5f, 0.08f}, 0, 0.04f), {0.5f, 0.32f, 0.2f}},
                {Polygon({{-0.38f, 0.64f}, {0.38f, 0.64f}, {0.06f, 0}, {0.38f, -0.64f}, {-0.38f, -0.64f}, {-0.06f, 0}}),
                 {0.72f, 0.45f, 0.92f}},
                {Polygon({{-0.22f, -0.6f}, {0.22f, -0.6f}, {0, -0.3f}}), {0.98f, 0.88f, 0.55f}}};
    case 6:  // TurboTimeUp: a jet with its flame
        // Flame and wings precede the fuselage, which covers their inner edges and joins the
        // pieces. The wings mirror each other in x.
        return {{Polygon({{-0.2f, -0.5f}, {0.2f, -0.5f}, {0, -0.92f}}), {1, 0.6f, 0.2f}},
                {Polygon({{-0.62f, -0.2f}, {-0.18f, 0.12f}, {-0.18f, -0.28f}}), {0.22f, 0.45f, 0.85f}},
                {Polygon({{0.62f, -0.2f}, {0.18f, 0.12f}, {0.18f, -0.28f}}), {0.22f, 0.45f, 0.85f}},
                {Capsule({0, -0.45f}, {0, 0.5f}, 0.22f), {0.32f, 0.58f, 0.98f}},
                {Circle({0, 0.3f}, 0.1f), {0.8f, 0.95f, 1}}};
    case 7:  // TurboChargeUp: a bolt
        return {{Polygon({{0.18f, 0.88f}, {-0.5f, -0.05f}, {-0.05f, -0.05f}, {-0.22f, -0.88f}, {0.5f, 0.12f}, {0.06f, 0.12f}}),
                 {1, 0.86f, 0.2f}}};
    case 8: return Rocket({0, 0}, 1.45f, -35, {0.9f, 0.25f, 0.2f});  // ExAttackRocket
    case 9:  // ExAttackTwinRocket
    {
        auto a = Rocket({-0.3f, -0.05f}, 1.15f, -30, {0.98f, 0.55f, 0.15f});
        auto b = Rocket({0.32f, 0.08f}, 1.15f, -30, {0.98f, 0.55f, 0.15f});
        // The second rocket follows the first and overlaps it where they meet.
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    case 10:  // ExAttackTripleRocket
    {
        std::vector<Layer> l;
        for (float x : {-0.5f, 0.0f, 0.5f}) {
            // The rockets step up to the right, with centres at y = -0.075, 0 and 0.075, and are
            // shorter than a single one so that three fit side by side.
            auto r = Rocket({x, x * 0.15f}, 0.95f, -20, {0.35f, 0.78f, 0.3f});
            l.insert(l.end(), r.begin(), r.end());
        }
        return l;
    }
    case 11:  // ExAttackLaser: a gun and its beam
        // A wide cyan stroke under a narrow near-white one makes the beam look hot in the middle.
        // The gun follows and hides the beam's start; its 35 degrees match the beam's slope of
        // 0.75 in 1.05, so turn both together.
        return {{Capsule({-0.2f, -0.2f}, {0.85f, 0.55f}, 0.1f), {0.45f, 0.95f, 1}},
                {Capsule({-0.2f, -0.2f}, {0.85f, 0.55f}, 0.04f), {0.95f, 1, 1}},
                {Box({-0.45f, -0.38f}, {0.32f, 0.16f}, 35, 0.06f), {0.4f, 0.45f, 0.55f}},
                {Box({-0.62f, -0.66f}, {0.1f, 0.2f}, 35, 0.04f), {0.3f, 0.32f, 0.4f}}};
    case 12:  // ExAttackMine: a flat disc with its red light
        return {{Box({0, -0.2f}, {0.78f, 0.26f}, 0, 0.22f), {0.35f, 0.38f, 0.42f}},
                {Box({0, 0.04f}, {0.5f, 0.14f}, 0, 0.12f), {0.5f, 0.54f, 0.6f}},
                {Circle({0, 0.26f}, 0.16f), {1, 0.2f, 0.15f}}};
    case 13:  // ExAttackBomb: round, a fuse and a spark
        return {{Circle({-0.08f, -0.15f}, 0.62f), {0.22f, 0.22f, 0.28f}},
                {Circle({-0.3f, 0.08f}, 0.14f), {0.55f, 0.58f, 0.68f}},
                {Box({0.3f, 0.45f}, {0.14f, 0.14f}, 35, 0.03f), {0.5f, 0.5f, 0.55f}},
                {Capsule({0.38f, 0.55f}, {0.58f, 0.76f}, 0.05f), {0.8f, 0.65f, 0.4f}},
                {Polygon({{0.72f, 0.96f}, {0.78f, 0.82f}, {0.94f, 0.84f}, {0.8f, 0.74f}, {0.86f, 0.58f}, {0.72f, 0.68f},
                          {0.58f, 0.58f}, {0.64f, 0.74f}, {0.5f, 0.84f}, {0.66f, 0.82f}}),
                 {1, 0.85f, 0.25f}}};
    }
    // A type without a case yields no layers. A new item needs a case here as well as a larger
    // t_iconCount.
    return {};
}

}  // namespace

// The range test must come before the cache is indexed. A null entry means not drawn yet, so an
// icon is painted when first asked for on a thread.
SpriteRef Icon(int itemType)
{
    if (itemType < 0 || itemType >= t_iconCount) return nullptr;
    thread_local std::array<SpriteRef, t_iconCount> cache;
    SpriteRef& s = cache[static_cast<size_t>(itemType)];
    if (!s) s = Paint(Build(itemType), kStyle);
    return s;
}

}  // namespace game::ItemIcons
