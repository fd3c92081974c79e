#include "game/battle/PracticeSparring.h"

#include <cmath>
#include <iterator>

#include "common/PropertyKeys.h"
#include "engine/core/Random.h"
#include "engine/net/RoomClient.h"
#include "engine/physics/Physics.h"
#include "game/battle/GameDef.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/ShotManager.h"

namespace game {

namespace {
int64_t Pack(Vector3 pos, float angle)
{
    TransformParamSerializer s;
    s.Serialize(pos, angle);
    return s.GetData();
}

// The ground under a point, or 0 when there is none.
float GroundHeight(float x, float z)
{
    RaycastHit hit;
    // Casts from height 12 over a length of 24, so ground between about 12 and -12 is found.
    if (Physics::SphereCast({x, 12, z}, 0.2f, {0, -1, 0}, hit, 24, GameDef::GetGroundTreatedLayerMask(),
                            QueryTriggerInteraction::Ignore))
        return hit.point.y;
    return 0;
}

// Degrees clockwise from +z, 0 to 360.
float Heading(Vector3 d)
{
    // x comes first so that +z is 0: a direction along +x gives 90, and one along -x gives -90,
    // returned as 270.
    float a = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    return a < 0 ? a + 360 : a;
}

constexpr float kAimRange = 30;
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
        using namespace common::property;
        member.properties = {PropertyEntry(kPlayerName, std::string(name) + "スパー"),
                             PropertyEntry(kPlayerLoginId, member.name), PropertyEntry(kPlayerCharacter, chara),
                             PropertyEntry(kPlayerRate, 1500), PropertyEntry(kPlayerWins, 0),
                             PropertyEntry(kPlayerLosses, 0)};
        Player* tank = manager->CreatePlayerFromRealtimePlayer(member);
        if (!tank) continue;
        Partner p;
        p.tank = tank;
        // Rings between the safe zone and the first cover, fanned out ahead of the spawn.
        size_t i = _partners.size();
        float spread = float(_characters.size() - 1);
        p.radius = 7.0f + 1.3f * float(i % 4);
        p.speed = (i % 2 ? -1.0f : 1.0f) * 3.0f / p.radius;
        p.phase = (float(i) - spread * 0.5f) * 0.5f;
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
        Vector3 along = Vector3{std::cos(a), 0, -std::sin(a)} * (p.speed > 0 ? 1.0f : -1.0f);
        float heading = Heading(along);
        if (now >= p.nextSend) {
            pos.y = GroundHeight(pos.x, pos.z);
            tank->RPCUpdateTransform(Pack(pos, heading));
            p.nextSend = now + 0.125f;
        }
        if (now >= p.nextJump) {
            tank->RPCJump();
            p.nextJump = now + Random::RangeFloat(3, 6);
        }
        if (now >= p.nextFire) {
            // At the local tank once it is out in the open, else at the nearest partner.
            Vector3 from = tank->GetPosition();
            float aim = heading;
            Player* nearest = nullptr;
            for (Partner& q : _partners)
                if (Player* o = q.tank.Get(); o && o != tank && !o->IsDead())
                    if (!nearest || (o->GetPosition() - from).SqrMagnitude() < (nearest->GetPosition() - from).SqrMagnitude())
                        nearest = o;
            if (me && !me->IsDead() && !me->IsOnSafetyZone() && (me->GetPosition() - from).Magnitude() < kAimRange)
                aim = Heading(me->GetPosition() - from);
            else if (nearest)
                aim = Heading(nearest->GetPosition() - from);
            Vector3 muzzle = from + Vector3{std::sin(aim * Mathf::Deg2Rad), 0, std::cos(aim * Mathf::Deg2Rad)} * 1.2f +
                             Vector3{0, 0.62f, 0};
            // Mostly the cannon, now and then a special weapon.
            using Shot = ShotManager::eShotType;
            static constexpr Shot t_volley[] = {Shot::Normal, Shot::Normal, Shot::Rocket, Shot::Normal, Shot::Laser,
                                                Shot::Normal, Shot::Bomb,   Shot::Normal, Shot::TwinRocket};
            Shot type = t_volley[p.shotCount % std::size(t_volley)];
            int16_t power = tank->GetCalcAttackPower();
            tank->RPCShoot(tank->GetRealtimePlayerID(), p.shotCount, static_cast<int16_t>(type), Pack(muzzle, aim),
                           Pack(from, aim), power);
            p.shotCount = PlayerLifeState::NextShotNumber(p.shotCount);
            p.nextFire = now + Random::RangeFloat(0.8f, 2.0f);
        }
    }
}

}  // namespace game
