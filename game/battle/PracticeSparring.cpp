#include "game/battle/PracticeSparring.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/net/RoomClient.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"

namespace game {

namespace {
int64_t Pack(Vector3 pos, float angle)
{
    TransformParamSerializer s;
    s.Serialize(pos, angle);
    return s.GetData();
}
}  // namespace

void PracticeSparring::Start()
{
    PlayerManager* manager = PlayerManager::Instance();
    if (!manager) return;
    const char* names[] = {"しろ", "くろ", "あか", "みどり", "あお"};
    int16_t number = t_firstNumber;
    for (int16_t chara : _characters) {
        engine::net::RoomPlayer member;
        member.number = number++;
        member.name = "sparring" + std::to_string(member.number);
        const char* name = names[chara >= 0 && chara < 5 ? chara : 0];
        member.properties = {{"n", std::string(name) + "スパー"}, {"l", member.name}, {"c", chara},
                             {"r", int16_t(1500)}, {"w", int32_t(0)}, {"m", int32_t(0)}};
        Player* tank = manager->CreatePlayerFromRealtimePlayer(member);
        if (!tank) continue;
        Partner p;
        p.tank = tank;
        size_t i = _partners.size();
        p.radius = 9.0f + 4.5f * float(i % 3);
        p.speed = (i % 2 ? -1.0f : 1.0f) * 3.2f / p.radius;
        p.phase = float(i) * 1.7f;
        p.nextFire = _firstFireDelay + 0.4f * float(i);
        p.nextJump = 2.0f + 1.3f * float(i);
        _partners.push_back(p);
    }
}

void PracticeSparring::Update()
{
    const float now = Time::GameTime();
    Player* me = InGameObjectManager::GetMyPlayer();
    for (Partner& p : _partners) {
        Player* tank = p.tank.Get();
        if (!tank || tank->IsDead()) continue;
        float a = p.phase + p.speed * now;
        Vector3 pos{std::sin(a) * p.radius, 0, std::cos(a) * p.radius};
        // Heading along the circle: the derivative of the position.
        Vector3 along = Vector3{std::cos(a), 0, -std::sin(a)} * (p.speed > 0 ? 1.0f : -1.0f);
        float heading = std::atan2(along.x, along.z) * Mathf::Rad2Deg;
        if (heading < 0) heading += 360;
        if (now >= p.nextSend) {
            tank->RPCUpdateTransform(Pack(pos, heading));
            p.nextSend = now + 0.125f;
        }
        if (now >= p.nextJump) {
            tank->RPCJump();
            p.nextJump = now + Random::RangeFloat(3, 6);
        }
        if (now >= p.nextFire) {
            // Turn to the local tank and fire from the muzzle's height.
            Vector3 from = tank->GetPosition();
            float aim = heading;
            if (me && !me->IsDead()) {
                Vector3 d = me->GetPosition() - from;
                aim = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
                if (aim < 0) aim += 360;
            }
            Vector3 muzzle = from + Vector3{std::sin(aim * Mathf::Deg2Rad), 0, std::cos(aim * Mathf::Deg2Rad)} * 1.2f +
                             Vector3{0, 0.62f, 0};
            int16_t power = tank->GetCalcAttackPower();
            tank->RPCShoot(tank->GetRealtimePlayerID(), p.shotCount, 0, Pack(muzzle, aim), Pack(from, aim), power);
            p.shotCount = p.shotCount >= Player::t_maxShotCount ? int16_t(0) : int16_t(p.shotCount + 1);
            p.nextFire = now + Random::RangeFloat(1.2f, 2.6f);
        }
    }
}

}  // namespace game
