#pragma once
// The arithmetic of steering the local tank, with no scene behind it: the step the stick
// makes relative to the camera, and the stocks of shots, special shots and turbo that fill
// up over time. The Player's local control reads the input and runs these.
#include "game/GameBase.h"
#include <memory>

#include "game/foundation/SecureValues.h"

namespace game::PlayerControl {

// The ground step of one frame: the stick (x, y; its length is the speed, full under turbo)
// turned into the camera's flat front and right, at moveSpeed (turboRate times under turbo).
Vector3 MoveStep(Vector3 stick, Vector3 cameraFront, Vector3 cameraRight, bool turbo, float moveSpeed, float turboRate,
                 float dt);

// A stock below its maximum gains one each time its timer, running at rate, reaches upTime;
// a full one holds at the maximum with its timer at 0.
void Recharge(ISecureValue<int32_t>& count, const ISecureValue<int32_t>& max, ISecureValue<float>& timer, float upTime,
              float rate, float dt);

// Turbo time runs down while in use and fills up at chargeRate otherwise, up to max. True
// when it ran out this frame (it is then 0).
bool RunTurbo(ISecureValue<float>& left, const ISecureValue<float>& max, float chargeRate, bool turbo, float dt);

// The local tank's attack power and its stocks with what fills them, masked in memory like
// the other live counters.
struct Stocks {
    std::unique_ptr<ISecureValue<int32_t>> attackPower = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> maxAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> attackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<float>> attackTimer = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> attackChargeRate = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<int32_t>> maxExAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> exAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<float>> exAttackTimer = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> maxTurboTime = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> turboTime = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> turboChargeRate = SecureValues::Float(0);

    // A spawn's: the given power, full stocks of the given sizes, charge rates 1.
    void Reset(int32_t power, int32_t maxAttacks, int32_t maxExAttacks, float maxTurbo);
    // One frame: both shot stocks fill at the attack charge rate (in upTime and exUpTime),
    // turbo as RunTurbo says; true when turbo ran out.
    bool Run(float upTime, float exUpTime, bool turbo, float dt);
};

}  // namespace game::PlayerControl
