#pragma once
#include "game/GameBase.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PlayerUI;
class Gauge;

// The plate over a tank, as a child of the tank: name lines, life bar, badge place, balloon.
struct PlayerPlate {
    PlayerUI* ui = nullptr;
    Gauge* hpGauge = nullptr;
    RectTransform* badgePos = nullptr;
    GameObject* chatBalloon = nullptr;  // inactive
    engine::Text* chatText = nullptr;
};

PlayerPlate BuildPlayerPlate(Transform* tank);

}  // namespace game
