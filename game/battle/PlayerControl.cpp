#include "game/battle/PlayerControl.h"

#include <algorithm>

namespace game::PlayerControl {

Vector3 MoveStep(Vector3 stick, Vector3 cameraFront, Vector3 cameraRight, bool turbo, float moveSpeed, float turboRate,
                 float dt)
{
    if (stick.Magnitude() == 0) return {};
    Vector3 front = cameraFront, right = cameraRight;
    front.y = right.y = 0;
    front = front.Normalized();
    right = right.Normalized();
    const Vector3 input = Vector3{stick.x, 0, stick.y}.Normalized();
    const Vector3 dir = front * input.z + right * input.x;
    const float factor = turbo ? turboRate : stick.Magnitude();
    const float d = moveSpeed * dt;
    return Vector3{dir.x * d, 0, dir.z * d} * factor;
}

void Recharge(ISecureValue<int32_t>& count, const ISecureValue<int32_t>& max, ISecureValue<float>& timer, float upTime,
              float rate, float dt)
{
    if (count.Value() < max.Value()) {
        timer.SetValue(timer.Value() + dt * rate);
        if (timer.Value() >= upTime) {
            timer.SetValue(0);
            count.SetValue(count.Value() + 1);
        }
    } else {
        count.SetValue(max.Value());
        timer.SetValue(0);
    }
}

bool RunTurbo(ISecureValue<float>& left, const ISecureValue<float>& max, float chargeRate, bool turbo, float dt)
{
    if (!turbo) {
        left.SetValue(std::min(left.Value() + dt * chargeRate, max.Value()));
        return false;
    }
    float rest = left.Value() - dt;
    const bool ranOut = rest < 0;
    if (ranOut) rest = 0;
    left.SetValue(rest);
    return ranOut;
}

void Stocks::Reset(int32_t power, int32_t maxAttacks, int32_t maxExAttacks, float maxTurbo)
{
    attackPower->SetValue(power);
    maxAttackCount->SetValue(maxAttacks);
    attackCount->SetValue(maxAttacks);
    attackTimer->SetValue(0);
    attackChargeRate->SetValue(1);
    maxExAttackCount->SetValue(maxExAttacks);
    exAttackCount->SetValue(maxExAttacks);
    exAttackTimer->SetValue(0);
    maxTurboTime->SetValue(maxTurbo);
    turboTime->SetValue(maxTurbo);
    turboChargeRate->SetValue(1);
}

bool Stocks::Run(float upTime, float exUpTime, bool turbo, float dt)
{
    const float rate = attackChargeRate->Value();
    Recharge(*attackCount, *maxAttackCount, *attackTimer, upTime, rate, dt);
    Recharge(*exAttackCount, *maxExAttackCount, *exAttackTimer, exUpTime, rate, dt);
    return RunTurbo(*turboTime, *maxTurboTime, turboChargeRate->Value(), turbo, dt);
}

}  // namespace game::PlayerControl
