#include "game/battle/PlayerLifeState.h"

namespace game {

void PlayerLifeState::TakeHit(int16_t attacker, int16_t self, float now)
{
    _lastAttacker = attacker == self ? int16_t(-1) : attacker;
    _lastDamageTime = now;
}

void PlayerLifeState::ForgetOldAttacker(float now)
{
    if (_lastAttacker != -1 && now - _lastDamageTime > t_attackerMemory) _lastAttacker = -1;
}

int PlayerLifeState::RechargeHP(int hp, int maxHP, float dt)
{
    if (IsDead() || hp <= 0) return 0;
    if (hp == maxHP) {
        _chargeTimer->SetValue(0);
        return 0;
    }
    int gained = 0;
    float timer = _chargeTimer->Value() + dt * _chargeRate->Value();
    if (timer > t_hpChargeInterval) {
        gained = 1;
        timer -= t_hpChargeInterval;
    }
    _chargeTimer->SetValue(timer);
    return gained;
}

void PlayerLifeState::ResetCharge()
{
    _chargeRate = SecureValues::Float(1);
    _chargeTimer = SecureValues::Float(0);
}

int16_t PlayerLifeState::NextShotNumber(int16_t number)
{
    return number + 1 > t_maxShotCount ? int16_t(0) : int16_t(number + 1);
}

}  // namespace game
