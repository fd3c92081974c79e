/*
 * Places the camera after the frame's updates: stick input moves a target angle, the current angle
 * eases towards it, and the result sets a point on a circle around the target. SetCameraShake
 * leaves a request in the shake fields, which LateUpdate consumes over time. Positional sounds
 * take their volume from the distance to this same camera.
 */
#include "game/battle/IngameCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/battle/MainGameInput.h"

namespace game {

void IngameCamera::InitCamera()
{
    if (IngameCamera* self = Instance()) self->_targetAngleY = self->_currentAngleY = 0;
}

void IngameCamera::SetCameraShake(float time, float power, float length, Vector3 pos)
{
    IngameCamera* self = Instance();
    if (!self) return;
    // There is one set of shake fields, so a new request replaces one that is still running, even
    // a stronger one.
    self->_shakeTime = time;
    self->_shakePower = power;
    self->_shakeLength = length;
    self->_shakePos = pos;
}

Vector3 IngameCamera::GetFront() const { return GetTransform()->Forward(); }
Vector3 IngameCamera::GetRight() const { return GetTransform()->Right(); }

Vector3 IngameCamera::GetCameraPos()
{
    IngameCamera* self = Instance();
    return self ? self->GetTransform()->Position() : Vector3::Zero();
}

float IngameCamera::VolumeAtDistance(float d)
{
    if (d >= 50) return 0;
    // Falls off in a straight line but not below 0.2: distance 25 gives 0.5, and 45 gives 0.2
    // instead of 0.1. At 50 it drops straight to silence.
    return std::max(1 - d / 50, 0.2f);
}

void IngameCamera::PlaySEConsiderCameraDistance(SoundManager::SE_Type seType, Vector3 pos)
{
    float volume = VolumeAtDistance(Vector3::Distance(GetCameraPos(), pos));
    if (volume > 0) SoundManager::PlaySE(seType, volume, 0, 0);
}

void IngameCamera::LateUpdate()
{
    _targetAngleY += MainGameInput::GetMoveVecSub().x * 3 * Time::DeltaTime();
    // Closes 30% of the gap per frame, whatever the frame time: a gap of 1 shrinks to 0.7, then
    // 0.49.
    _currentAngleY = _currentAngleY * 0.7f + _targetAngleY * 0.3f;

    Transform* t = GetTransform();
    Vector3 shake;
    if (_shakeTime > 0) {
        _shakeTime -= Time::DeltaTime();
        float d = Vector3::Distance(_shakePos, t->Position());
        if (d < _shakeLength) {
            // Strength fades with distance: with length 20, distance 5 and power 2, f is 0.75 and
            // each axis shakes within 1.5 either way.
            float f = d == 0 || _shakeLength == 0 ? 1 : Mathf::Clamp01(1 - d / _shakeLength);
            float a = _shakePower * f;
            shake = {Random::RangeFloat(-a, a), Random::RangeFloat(-a, a), Random::RangeFloat(-a, a)};
        }
    }

    GameObject* target = _target.Get();
    // Without a target the camera stays put, though the angles and the shake timer above have
    // already advanced.
    if (!target) return;
    Vector3 focus = target->GetTransform()->Position();
    float theta = _currentAngleY;
    // With the default offset, angle 0 puts the camera 8 behind on z; a quarter turn puts it 8
    // behind on x instead.
    Vector3 p = focus + Vector3{std::sin(theta) * _offset.z, _offset.y, std::cos(theta) * _offset.z} + shake;
    // A floor in world height, not relative to the target: 3 with the default offset.
    p.y = std::max(p.y, _offset.y - 1);
    t->SetPosition(p);
    // The same shake is added to the camera and to the point it looks at, so the view shifts
    // without turning, unless the height floor has cut in.
    t->LookAt(focus + shake);
}

}  // namespace game
