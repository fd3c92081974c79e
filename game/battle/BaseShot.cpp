/*
 * Flies a shot and decides what ends it. SetUp resets a pooled object and makes it Active; each
 * frame then bends, moves and ages it until EndShot switches it to End, where it waits for its
 * particles before deactivating. Because tracking follows the local tank, the same shot can take a
 * slightly different path on each device. Tank hits are therefore settled by the tank's own device
 * and sent out through ShotManager, while walls, safe zones and boxes end the local copy directly.
 */
#include "game/battle/BaseShot.h"

#include <algorithm>

#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/ItemBox.h"
#include "game/battle/Player.h"
#include "game/hud/AutoDisableParticle.h"

namespace game {

BaseShot::BaseShot() { _enableGroudCheck = false; }

void BaseShot::Start()
{
    IngameObject::Start();
    // Shots neither fall nor probe the ground.
    _enableGroudCheck = false;
}

void BaseShot::Update()
{
    IngameObject::Update();
    switch (_state.CurrentState()) {
    case eState::Active: UpdateActiveState(); break;
    case eState::End: UpdateEndState(); break;
    }
}

void BaseShot::SetUp(Vector3 pos, int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 vec,
                     int16_t attackPower)
{
    _position = _oldPosition = pos;
    GetTransform()->SetPosition(pos);
    _moveVec = vec.Normalized();
    _shotOwnerRealtimePlayerID = shotOwnerRealtimePlayerID;
    _shotID = shotID;
    _shotType = type;
    // The scaled power is cut to a whole number: 5 at a rate of 1.5 gives 7.
    _attackPow = static_cast<int>(attackPower * _attackPowerRate);
    _setTime = Time::GameTime();
    RotateFromVec(vec);
    // Copied after RotateFromVec, so the shot starts without a turn left over from its previous
    // flight.
    _oldAngleY = _angleY;
    GetTransform()->SetEulerAngles({0, _angleY, 0});
    GetGameObject()->SetActive(true);
    _state.ChangeState(eState::Active);
    SetAllParticleState(true);
    SetAllObjectState(true);
}

void BaseShot::UpdateActiveState()
{
    // Bending comes before the move, so the new direction already counts this frame.
    if (_isLittleTrack) TrackLocalPlayer();
    _position += _moveVec * (_moveSpeed * Time::DeltaTime());
    if (_isUpdateRotForVec) RotateFromVec(_moveVec);
    if (GetElapsedTimeAfterSet() >= _lifeTime) EndShot();
}

void BaseShot::TrackLocalPlayer()
{
    Player* me = InGameObjectManager::GetMyPlayer();
    // The shooter's own device never bends the shot towards the shooter.
    if (!me || _shotOwnerRealtimePlayerID == me->GetRealtimePlayerID()) return;
    Vector3 d = me->GetTransform()->Position() - _position;
    // Height is dropped so the pull towards the tank is level.
    d.y = 0;
    d = d.Normalized();
    // An equal blend halves the gap: a shot 6 degrees off the tank is about 3 off afterwards.
    // Wider misses, from 9 degrees up, fly on unchanged.
    if (Vector3::Angle(_moveVec, d) < t_littleTrackAngle) _moveVec = _moveVec * 0.5f + d * 0.5f;
}

void BaseShot::EndShot()
{
    // Several contacts can end a shot in one frame; the first wins, so effect and sound play once.
    if (IsEndShot()) return;
    _state.ChangeState(eState::End);
    SetAllObjectState(false);
    SetAllParticleState(false);
    if (_isPlayEffect) EffectManager::SetEffect(_effectType, _position);
    if (_isPlaySE) IngameCamera::PlaySEConsiderCameraDistance(_seType, _position);
}

void BaseShot::Burst(eShotType childType)
{
    ShotManager::SetShot(_shotOwnerRealtimePlayerID, ShotManager::t_childShotID, childType, _position, {0, 0, 1},
                         static_cast<int16_t>(std::clamp(_attackPow, 0, 32767)));
    IngameCamera::PlaySEConsiderCameraDistance(SoundManager::SE_Type::MineTrigger, _position);
    IngameCamera::SetCameraShake(0.5f, 0.3f, 50, _position);
}

void BaseShot::UpdateEndState()
{
    // Deactivating earlier would cut off the fading trail.
    if (!IsAnyParticleAlive()) GetGameObject()->SetActive(false);
}

bool BaseShot::IsAnyParticleAlive() const
{
    for (const auto& p : _particles)
        if (AutoDisableParticle* a = p.Get(); a && a->IsActiveParticle()) return true;
    return false;
}

void BaseShot::SetAllParticleState(bool isActive)
{
    for (auto& p : _particles)
        if (AutoDisableParticle* a = p.Get()) a->SetParticleState(isActive);
}

void BaseShot::SetAllObjectState(bool isActive)
{
    for (auto& o : _shotObjects)
        if (GameObject* go = o.Get()) go->SetActive(isActive);
}

float BaseShot::GetElapsedTimeAfterSet() const { return Time::GameTime() - _setTime; }

void BaseShot::OnTriggerEnterWall(Collider&)
{
    if (!_isThrough) EndShot();
}

// Safe zones stop every shot that uses this handler, even one with _isThrough set.
void BaseShot::OnTriggerEnterSafety(Collider&) { EndShot(); }

void BaseShot::OnTriggerEnterInGameObject(IngameObject& obj)
{
    auto* box = dynamic_cast<ItemBox*>(&obj);
    // Tanks also arrive here as in-game objects; they are left to OnTriggerEnterPlayer, which
    // checks whose device this is.
    if (!box) return;
    box->OnDamage(_shotOwnerRealtimePlayerID, _attackPow);
    if (!_isThrough) EndShot();
}

void BaseShot::OnTriggerEnterPlayer(Player& player)
{
    // Judged on the hit tank's own device only, which then ends the shot everywhere.
    if (!player.IsMine()) return;
    if (_checkMyShot && _shotOwnerRealtimePlayerID == player.GetRealtimePlayerID()) return;
    player.OnDamage(_shotOwnerRealtimePlayerID, _attackPow);
    if (!_isThrough) ShotManager::SetForceDisableShot(_shotOwnerRealtimePlayerID, _shotID, _shotType);
}

}  // namespace game
