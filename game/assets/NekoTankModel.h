#pragma once
// The cat tanks, built from primitives: treads, a hull in the cat's colour, the cat's head
// as the turret with ears, eyes and muzzle, a barrel and a tail, and the three clips
// "NekoBasicWait", "NekoBasicMove" and "NekoBasicAttack" on an Animation at the model's root.
// The model faces +z with its treads on y = 0; the barrel's mouth is at kMuzzle.
#include "game/GameBase.h"

namespace game {

struct NekoColors {
    Color fur;     // head, ears, tail
    Color hull;    // the tank body
    Color accent;  // collar and hatch ring
    Color eyes;
};

namespace NekoTankModel {
inline constexpr Vector3 kMuzzle{0, 0.62f, 1.18f};
inline constexpr int kKinds = 5;
// By character type: white, black, red, green, blue.
const NekoColors& Colors(int kind);
GameObject* Build(int kind, Transform* parent);
}  // namespace NekoTankModel

}  // namespace game
