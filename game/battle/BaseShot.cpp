#include "game/battle/BaseShot.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "game/battle/ItemBox.h"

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
    _attackPow = static_cast<int>(attackPower * _attackPowerRate);
    _setTime = Time::GameTime();
    RotateFromVec(vec);
    _oldAngleY = _angleY;
    GetTransform()->SetEulerAngles({0, _angleY, 0});
    GetGameObject()->SetActive(true);
    _state.ChangeState(eState::Active);
    SetAllParticleState(true);
    SetAllObjectState(true);
}

void BaseShot::UpdateActiveState()
{
    _position += _moveVec * (_moveSpeed * Time::DeltaTime());
    if (_isUpdateRotForVec) RotateFromVec(_moveVec);
    if (GetElapsedTimeAfterSet() >= _lifeTime) EndShot();
}

void BaseShot::EndShot()
{
    if (IsEndShot()) return;
    _state.ChangeState(eState::End);
    SetAllObjectState(false);
    SetAllParticleState(false);
}

void BaseShot::Burst(eShotType childType)
{
    ShotManager::SetShot(_shotOwnerRealtimePlayerID, ShotManager::t_childShotID, childType, _position, {0, 0, 1},
                         static_cast<int16_t>(std::clamp(_attackPow, 0, 32767)));
}

void BaseShot::UpdateEndState()
{
    if (!IsAnyParticleAlive()) GetGameObject()->SetActive(false);
}

bool BaseShot::IsAnyParticleAlive() const
{
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.Get(); ps && ps->IsAlive()) return true;
    return false;
}

void BaseShot::SetAllParticleState(bool isActive)
{
    for (auto& p : _particles) {
        ParticleSystem* ps = p.Get();
        if (!ps) continue;
        if (isActive) {
            ps->Clear();
            ps->Play();
        } else {
            ps->Stop();
        }
    }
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

void BaseShot::OnTriggerEnterSafety(Collider&) { EndShot(); }

void BaseShot::OnTriggerEnterInGameObject(IngameObject& obj)
{
    auto* box = dynamic_cast<ItemBox*>(&obj);
    if (!box) return;
    box->OnDamage(_shotOwnerRealtimePlayerID, _attackPow);
    if (!_isThrough) EndShot();
}

}  // namespace game
