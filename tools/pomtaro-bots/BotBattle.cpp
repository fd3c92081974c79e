#include "tools/pomtaro-bots/BotBattle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "game/battle/BaseItem.h"
#include "game/battle/GameDef.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "game/battle/MainGameInput.h"
#include "game/battle/Player.h"
#include "game/debug/UiDriver.h"
#include "game/online/RoomScene.h"

namespace bots {

using engine::Vector2;
using engine::Vector3;
using Finger = BotHands::Finger;

namespace {

constexpr float kFireRange = 18;      // a shell flies about 35 units; closer hits more often
constexpr float kAimCone = 0.21f;     // radians either side of the tank's nose
constexpr float kItemReach = 9;       // an item this near is worth the detour
constexpr float kBoxSearch = 22;      // with no tank this near, boxes are the target
constexpr float kTurboDistance = 16;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Yaw from +z towards +x, as the follow camera measures its orbit.
float Yaw(Vector3 v) { return std::atan2(v.x, v.z); }

float WrapAngle(float a)
{
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

}  // namespace

BotBattle::BotBattle(const BotPlan& plan, BotHands& hands, std::mt19937_64& random)
    : _plan(plan), _hands(hands), _random(random)
{
}

void BotBattle::Enter(float now)
{
    _hadTank = false;
    _wasDead = false;
    _rates.clear();
    _buttons.clear();
    _nextJumpAt = now + std::uniform_real_distribution<float>(4, 10)(_random);
    _stuckCheckAt = now + 1;
}

engine::GameObject* BotBattle::Button(const char* name)
{
    engine::Ref<engine::GameObject>& ref = _buttons[name];
    if (!ref) ref = game::UiDriver::Find(name);
    return ref.Get();
}

void BotBattle::Think(float now, BotPhase phase)
{
    game::Player* me = game::InGameObjectManager::GetMyPlayer();
    game::MainGameInput* in = game::MainGameInput::Instance();
    if (!me || !in) {
        _hands.LiftAll();
        return;
    }
    if (!_hadTank) {
        _hadTank = true;
        _tankSince = now;
    }
    if (me->IsDead()) {
        if (!_wasDead) {
            OnOwnDeath(me, now);
            _deadSince = now;
        }
        _wasDead = true;
        _hands.LiftAll();
        return;
    }
    _wasDead = false;
    NoteRates(me);
    if (phase != BotPhase::Play) {
        _hands.LiftAll();
        return;
    }
    Goal goal = ChooseGoal(me);
    Move(me, goal, now);
    Fight(me, goal, now);
}

void BotBattle::NoteRates(game::Player* me)
{
    _myRate = me->GetPlayerRate();
    _rates.clear();
    for (game::Player* p : game::InGameObjectManager::GetPlayerList()) _rates[p->GetRealtimePlayerID()] = p->GetPlayerRate();
}

void BotBattle::OnOwnDeath(game::Player* me, float now)
{
    (void)now;
    if (!_plan.onDeath) return;
    DeathEvent e;
    e.t = std::chrono::duration<double>(std::chrono::steady_clock::now() - _plan.start).count();
    e.room = game::RoomScene::GetCurrentRoomName();
    e.victim = me->GetPlayerLoginID();
    e.victimRate = _myRate;
    // The same rule the death's bookkeeping follows: a killer only while its tank is here.
    int16_t killerId = me->GetLastAttackerRealtimePlayerID();
    game::Player* killer = killerId < 0 ? nullptr : game::InGameObjectManager::GetPlayerFromRealtimePlayerID(killerId);
    if (killer && killer != me) {
        e.killer = killer->GetPlayerLoginID();
        auto it = _rates.find(killerId);
        e.killerRate = it != _rates.end() ? it->second : killer->GetPlayerRate();
    }
    _plan.onDeath(e);
}

BotBattle::Goal BotBattle::ChooseGoal(game::Player* me)
{
    const Vector3 pos = me->GetPosition();
    Goal best;
    best.distance = 1e9f;
    for (game::Player* p : game::InGameObjectManager::GetPlayerList()) {
        if (p == me || p->IsDead()) continue;
        float d = Vector3::Distance(Flat(p->GetPosition()), Flat(pos));
        // A tank in the safe zone cannot be hurt: others first.
        if (p->IsOnSafetyZone()) d += 30;
        if (d < best.distance) best = {p->GetPosition(), d, true, true};
    }
    for (game::BaseItem* item : engine::Engine::Current().FindObjectsOfType<game::BaseItem>()) {
        if (item->GetState() != game::BaseItem::eState::Main) continue;
        float d = Vector3::Distance(Flat(item->GetPosition()), Flat(pos));
        if (d < kItemReach && d < best.distance * 0.8f) best = {item->GetPosition(), d, false, false};
    }
    if (best.distance > kBoxSearch)
        if (game::ItemBoxManager* boxes = game::ItemBoxManager::Instance())
            for (const auto& ref : boxes->GetItemBoxList()) {
                game::ItemBox* box = ref.Get();
                if (!box || !box->GetGameObject()->ActiveInHierarchy() || box->IsRespornWait())
                    continue;
                Vector3 at = box->GetGroundCenter();
                float d = Vector3::Distance(Flat(at), Flat(pos));
                if (d < best.distance) best = {at, d, true, false};
            }
    if (best.distance >= 1e9f) best = {Vector3::Zero(), Vector3::Distance(Flat(pos), Vector3::Zero()), false, false};
    return best;
}

Vector3 BotBattle::AvoidEdges(game::Player* me, Vector3 dir)
{
    const int ground = game::GameDef::GetGroundTreatedLayerMask();
    if (ground == 0) return dir;
    const Vector3 pos = me->GetPosition();
    auto solid = [&](Vector3 d) {
        engine::RaycastHit hit;
        Vector3 probe = pos + d * 3.0f + Vector3{0, 4, 0};
        return engine::Physics::SphereCast(probe, 0.3f, {0, -1, 0}, hit, 12, ground,
                                           engine::QueryTriggerInteraction::Ignore);
    };
    if (solid(dir)) return dir;
    // Try turning away a bit at a time, then back towards the middle of the arena.
    for (float turn : {0.6f, -0.6f, 1.2f, -1.2f, 2.0f, -2.0f}) {
        float c = std::cos(turn), s = std::sin(turn);
        Vector3 d{dir.x * c + dir.z * s, 0, -dir.x * s + dir.z * c};
        if (solid(d)) return d;
    }
    return Flat(-pos).Normalized();
}

void BotBattle::Move(game::Player* me, const Goal& goal, float now)
{
    game::MainGameInput* in = game::MainGameInput::Instance();
    const Vector3 pos = me->GetPosition();
    Vector3 dir = Flat(goal.at - pos).Normalized();
    if (now < _wanderUntil) dir = _wanderDir;
    float speed = 1;
    if (goal.isTank) {
        // Attack runs: drive at the target (the nose follows the stick), slower once in
        // range so that shots go where the nose points, and break away before ramming it.
        if (now < _breakUntil) {
            dir = _breakDir;
        } else if (goal.distance < 3.5f) {
            float side = std::uniform_int_distribution<int>(0, 1)(_random) ? 1.0f : -1.0f;
            _breakDir = (Vector3{dir.z * side, 0, -dir.x * side} - dir * 0.5f).Normalized();
            _breakUntil = now + std::uniform_real_distribution<float>(0.8f, 1.4f)(_random);
            dir = _breakDir;
        } else if (goal.distance < 11) {
            speed = 0.45f;
        }
    } else if (goal.shootable && goal.distance < 3) {
        speed = 0.35f;
    }
    dir = AvoidEdges(me, dir);

    // Stuck: barely moved for a second while driving. Jump, then try another way.
    if (now >= _stuckCheckAt) {
        float moved = Vector3::Distance(Flat(pos), Flat(_stuckFrom));
        if (moved < 0.4f && now >= _nextJumpAt - 100) {
            _hands.TapWith(Finger::Jump, Button("JumpButton"));
            float a = std::uniform_real_distribution<float>(-3.1f, 3.1f)(_random);
            _wanderDir = Vector3{std::sin(a), 0, std::cos(a)};
            _wanderUntil = now + 1.2f;
        }
        _stuckFrom = pos;
        _stuckCheckAt = now + 1;
    }
    // Now and then a jump (over ramps and cover), as players do.
    if (now >= _nextJumpAt) {
        _hands.TapWith(Finger::Jump, Button("JumpButton"));
        _nextJumpAt = now + std::uniform_real_distribution<float>(5, 14)(_random);
    }

    TurnCamera(in, dir);
    Steer(in, dir, speed);

    bool far = goal.isTank && goal.distance > kTurboDistance;
    if (far && me->GetTurboTime() > 0.3f) _hands.Press(Finger::Turbo, Button("TurboButton"));
    else _hands.Lift(Finger::Turbo);
}

void BotBattle::TurnCamera(game::MainGameInput* in, Vector3 dir)
{
    game::IngameCamera* camera = game::IngameCamera::Instance();
    engine::GameObject* base = in->_subStickBG.Get();
    if (!camera || !base) return;
    float delta = WrapAngle(Yaw(dir) - Yaw(Flat(camera->GetFront())));
    if (std::fabs(delta) < 0.15f) {
        _hands.Lift(Finger::SubStick);
        return;
    }
    float x = std::clamp(delta * 1.2f, -1.0f, 1.0f);
    Vector3 bw = base->GetTransform()->Position();
    Vector2 centre = in->ConvertTouchPos({bw.x, bw.y});
    float reach = in->_distanceToStartMoveSub + in->_maxLengthSub * std::fabs(x);
    _hands.Drag(Finger::SubStick, {bw.x, bw.y}, in->ConvertCanvasPos(centre + Vector2{x < 0 ? -reach : reach, 0}));
}

void BotBattle::Steer(game::MainGameInput* in, Vector3 dir, float speed)
{
    game::IngameCamera* camera = game::IngameCamera::Instance();
    engine::GameObject* base = in->_stickBG.Get();
    if (!camera || !base) return;
    Vector3 front = Flat(camera->GetFront()).Normalized(), right = Flat(camera->GetRight()).Normalized();
    Vector2 stick = Vector2{Vector3::Dot(dir, right), Vector3::Dot(dir, front)}.Normalized();
    if (stick.Magnitude() == 0) {
        _hands.Lift(Finger::MainStick);
        return;
    }
    Vector3 bw = base->GetTransform()->Position();
    Vector2 centre = in->ConvertTouchPos({bw.x, bw.y});
    float reach = in->_distanceToStartMove + in->_maxLength * std::clamp(speed, 0.0f, 1.0f);
    _hands.Drag(Finger::MainStick, {bw.x, bw.y}, in->ConvertCanvasPos(centre + stick * reach));
}

void BotBattle::Fight(game::Player* me, const Goal& goal, float now)
{
    if (!goal.shootable || goal.distance > kFireRange) return;
    Vector3 nose = Flat(me->GetTransform()->Forward()).Normalized();
    Vector3 to = Flat(goal.at - me->GetPosition()).Normalized();
    float off = std::fabs(WrapAngle(Yaw(to) - Yaw(nose)));
    if (off > kAimCone && goal.distance > 2) return;
    if (now >= _nextFireAt && me->GetAttackCount() > 0) {
        if (_hands.TapWith(Finger::Fire, Button("FireButton")))
            _nextFireAt = now + std::uniform_real_distribution<float>(0.3f, 0.7f)(_random);
    }
    game::MainGameInput* in = game::MainGameInput::Instance();
    if (goal.isTank && now >= _nextSpecialAt && me->GetCurrentExItem() != game::ItemManager::eItemType::None &&
        me->GetExAttackCount() > 0) {
        if (_hands.TapWith(Finger::Special, in->_exAttackButton.Get()))
            _nextSpecialAt = now + std::uniform_real_distribution<float>(0.8f, 2.0f)(_random);
    }
}

}  // namespace bots
