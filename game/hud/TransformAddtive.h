#pragma once
// Moves, turns and grows its object at constant rates.
#include "game/GameBase.h"

namespace game {

class TransformAddtive : public Component {
public:
    Vector3 _addVector;  // units per second, world space
    Vector3 _addRotate;  // degrees per second about the object's own axes
    Vector3 _addScale;   // local scale per second

    void Update() override;
};

}  // namespace game
