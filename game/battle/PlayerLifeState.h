#pragma once
// A tank's life with no scene behind it: the state it is in, its hit points' recharge, who hit
// it last and the number of its next shot. The Player holds one; its owner's device decides
// the life and tells the others, whose copies only follow.
#include <cstdint>
#include <memory>

#include "game/foundation/SecureValues.h"
#include "game/foundation/StateMachine.h"

namespace game {

class PlayerLifeState {
public:
    enum class eState { Wait = 0, Move = 1, Jump = 2, Attack = 3, Dead = 4 };
    static constexpr int16_t t_maxShotCount = 9999;
    // How long a hit keeps its shooter as the one a fall would credit.
    static constexpr float t_attackerMemory = 5;
    // Recharge: one hit point each time this much time has run at the charge rate.
    static constexpr float t_hpChargeInterval = 0.05f;

    StateMachine<eState>& State() { return _state; }
    const StateMachine<eState>& State() const { return _state; }
    bool IsDead() const { return _state.CurrentState() == eState::Dead; }

    // A hit from attacker at now; a tank's own shot names nobody.
    void TakeHit(int16_t attacker, int16_t self, float now);
    // The last shooter is forgotten once its hit is older than t_attackerMemory.
    void ForgetOldAttacker(float now);
    int16_t LastAttacker() const { return _lastAttacker; }
    float LastDamageTime() const { return _lastDamageTime; }

    ISecureValue<float>& ChargeRate() { return *_chargeRate; }
    const ISecureValue<float>& ChargeRate() const { return *_chargeRate; }
    // The hit points a living, wounded tank gains this frame (at most one): the timer runs at
    // the charge rate and keeps what is left over; a full tank's timer stands at 0.
    int RechargeHP(int hp, int maxHP, float dt);
    // Back to a spawn's: charge rate 1, timer 0.
    void ResetCharge();

    int16_t ShotCount() const { return _shotCount; }
    void CountShot() { _shotCount = NextShotNumber(_shotCount); }
    // Shot numbers run 0..t_maxShotCount and then start again at 0.
    static int16_t NextShotNumber(int16_t number);

private:
    StateMachine<eState> _state;
    int16_t _lastAttacker = -1;
    float _lastDamageTime = 0;
    std::unique_ptr<ISecureValue<float>> _chargeRate = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _chargeTimer = SecureValues::Float(0);
    int16_t _shotCount = 0;
};

}  // namespace game
