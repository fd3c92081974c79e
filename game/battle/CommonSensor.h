#pragma once
// Sits on each trigger volume of an in-game object and turns raw trigger contacts into the
// typed calls of its target (wall, safe zone, in-game object, player, shot, item).
#include "game/GameBase.h"

namespace engine {
class Collider;
}

namespace game {

class IngameObject;

class CommonSensor : public Component {
public:
    IngameObject* Target() const { return _target.Get(); }
    void SetTarget(IngameObject* target) { _target = target; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // False without a target, or when the other collider sits on the target's own object.
    bool IsEnableOnTrigger(Collider& other) const;

private:
    enum class Phase { Enter, Stay, Exit };
    void Route(Collider& other, Phase phase);

    Ref<IngameObject> _target;
};

}  // namespace game
