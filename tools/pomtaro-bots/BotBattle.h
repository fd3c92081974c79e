#pragma once
// The bot in a battle: it turns the camera and steers with the two sticks towards the
// nearest tank (or an item nearby, or a box when nobody is around), fires when its tank
// points at the target, uses its special weapon, boosts over long distances, jumps when it
// is stuck or now and then, keeps off the arena's open edges, and takes its turn again after
// a death. Everything goes through the battle screen's controls.
#include <map>
#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tools/pomtaro-bots/BotHands.h"
#include "tools/pomtaro-bots/BotPlan.h"

namespace game {
class Player;
class MainGameInput;
}  // namespace game

namespace bots {

class BotBattle {
public:
    BotBattle(const BotPlan& plan, BotHands& hands, std::mt19937_64& random);

    // A new battle scene.
    void Enter(float now);
    // Once a frame in the battle scene, before the frame runs.
    void Think(float now, BotPhase phase);
    bool HasTank() const { return _hadTank; }
    // Seconds since the local tank died; negative while it lives.
    float DeadFor(float now) const { return _wasDead ? now - _deadSince : -1; }
    // Seconds since the local tank first appeared in this battle.
    float TimeInBattle(float now) const { return _hadTank ? now - _tankSince : 0; }

private:
    struct Goal {
        engine::Vector3 at;
        float distance = 0;
        bool shootable = false;  // a tank or a box: fire once aligned
        bool isTank = false;
    };

    void NoteRates(game::Player* me);
    void OnOwnDeath(game::Player* me, float now);
    Goal ChooseGoal(game::Player* me);
    engine::Vector3 AvoidEdges(game::Player* me, engine::Vector3 dir);
    void Steer(game::MainGameInput* in, engine::Vector3 dir, float speed);
    void TurnCamera(game::MainGameInput* in, engine::Vector3 dir);
    void Fight(game::Player* me, const Goal& goal, float now);
    void Move(game::Player* me, const Goal& goal, float now);
    engine::GameObject* Button(const char* name);

    const BotPlan& _plan;
    BotHands& _hands;
    std::mt19937_64& _random;

    bool _hadTank = false;
    float _tankSince = 0;
    bool _wasDead = false;
    float _deadSince = 0;
    int _myRate = 0;
    std::map<int, int> _rates;  // tank number -> rate, as of the last frame
    float _nextFireAt = 0;
    float _nextSpecialAt = 0;
    float _nextJumpAt = 0;
    float _stuckCheckAt = 0;
    engine::Vector3 _stuckFrom;
    float _breakUntil = 0;
    engine::Vector3 _breakDir;
    float _wanderUntil = 0;
    engine::Vector3 _wanderDir;
    std::map<std::string, engine::Ref<engine::GameObject>> _buttons;
};

}  // namespace bots
