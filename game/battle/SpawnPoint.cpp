#include "game/battle/SpawnPoint.h"

#include <algorithm>
#include <limits>

#include "engine/core/Random.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"

namespace game {

namespace SpawnPoint {

namespace {

constexpr int kLow = -3, kHigh = 3;  // whole units, kHigh not included

float Flat(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float NearestTank(const std::vector<Vector3>& others, Vector3 at)
{
    float nearest = std::numeric_limits<float>::max();
    for (const Vector3& o : others) nearest = std::min(nearest, Flat(o, at));
    return nearest;
}

int GameRandom(int count) { return engine::Random::RangeInt(0, count); }

}  // namespace

bool IsTaken(const std::vector<Vector3>& others, Vector3 at) { return NearestTank(others, at) < t_clearance * t_clearance; }

Vector3 Choose(const std::vector<Vector3>& others, int (*pick)(int count))
{
    std::vector<Vector3> free;
    Vector3 roomiest{};
    float roomiestGap = -1;
    for (int x = kLow; x < kHigh; ++x)
        for (int z = kLow; z < kHigh; ++z) {
            const Vector3 p{float(x), 0, float(z)};
            const float gap = NearestTank(others, p);
            if (gap >= t_clearance * t_clearance) free.push_back(p);
            if (gap > roomiestGap) {
                roomiestGap = gap;
                roomiest = p;
            }
        }
    if (free.empty()) return roomiest;
    return free[static_cast<size_t>(std::clamp(pick(static_cast<int>(free.size())), 0, static_cast<int>(free.size()) - 1))];
}

std::vector<Vector3> OtherTanks(const Player* self)
{
    std::vector<Vector3> out;
    for (Player* p : InGameObjectManager::GetPlayerList())
        if (p && p != self && !p->IsDead()) out.push_back(p->GetPosition());
    return out;
}

Vector3 ChooseForTank(const Player* self)
{
    // The first draw is the one a lone tank always made, so that a seeded run spawns where it did.
    const std::vector<Vector3> others = OtherTanks(self);
    const Vector3 first{float(engine::Random::RangeInt(kLow, kHigh)), 0, float(engine::Random::RangeInt(kLow, kHigh))};
    return IsTaken(others, first) ? Choose(others, GameRandom) : first;
}

}  // namespace SpawnPoint

}  // namespace game
