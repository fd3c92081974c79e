#pragma once
// Where a tank appears: one of the points of the small grid round the arena's centre (whole
// units from -3 to 2 on both axes) that no other tank is standing on. Two tanks on one point
// would sit inside each other with their name plates on top of one another.
#include <vector>

#include "game/GameBase.h"

namespace game {

class Player;

namespace SpawnPoint {

// Nearer than this to another tank, a point is taken.
inline constexpr float t_clearance = 1.5f;

// A random free point; when every point is taken, the one farthest from its nearest tank.
// `pick(n)` returns a number in [0, n).
Vector3 Choose(const std::vector<Vector3>& others, int (*pick)(int count));
// The same with the game's random numbers, away from the other living tanks.
Vector3 ChooseForTank(const Player* self);
// Whether another living tank stands within the clearance of `at`.
bool IsTaken(const std::vector<Vector3>& others, Vector3 at);
// The positions of the living tanks other than self.
std::vector<Vector3> OtherTanks(const Player* self);

}  // namespace SpawnPoint

}  // namespace game
