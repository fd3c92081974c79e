#include "game/battle/IngameObject.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/CommonSensor.h"
#include "game/battle/GameDef.h"
#include "game/battle/InGameObjectManager.h"

namespace game {

namespace {
// Sums that would leave the 32-bit range stop at its ends.
int32_t SaturatedAdd(int32_t a, int64_t b)
{
    int64_t r = int64_t(a) + b;
    return int32_t(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void IngameObject::BaseParam::SubHP(int amount)
{
    // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart in 32 bits.
    // A hit of 50 on 30 points gives -20, which ClampHP raises to 0.
    HP->SetValue(SaturatedAdd(HP->Value(), -int64_t(amount)));
    ClampHP();
}

void IngameObject::BaseParam::AddHP(int amount)
{
    HP->SetValue(SaturatedAdd(HP->Value(), amount));
    ClampHP();
}

void IngameObject::BaseParam::ClampHP()
{
    // MaxHP starts at 0, so it has to be set before points are added; otherwise they are cut back
    // to 0.
    if (HP->Value() > MaxHP->Value())
        HP->SetValue(MaxHP->Value());
    else if (HP->Value() < 0)
        HP->SetValue(0);
}

IngameObject::IngameObject() = default;
IngameObject::~IngameObject() = default;

void IngameObject::ChangeAnimation(const std::string& name, bool isForce)
{
    Animation* anim = _animation.Get();
    if (!anim) return;
    // A clip that is already playing carries on, so callers can ask for the same one on each frame
    // without restarting it.
    if (isForce || !anim->IsPlaying(name)) {
        anim->Play(name);
        _currentAnimation = name;
    }
}

bool IngameObject::IsEndAnimation() const
{
    Animation* anim = _animation.Get();
    return !anim || !anim->IsPlaying();
}

void IngameObject::OnEnable()
{
    // Children switched on with this object are counted even while their own activation is
    // still under way (an object tree being switched on is told top down).
    _commonSensors.clear();
    // The lambda receives itself as an argument because it can't name itself to recurse. Children
    // that are off are skipped with all below them, so their sensors are not in the list that
    // SetEnableCollisionAll works on.
    auto collect = [this](auto& self, GameObject* go) -> void {
        for (CommonSensor* sensor : go->GetComponents<CommonSensor>()) {
            sensor->SetTarget(this);
            _commonSensors.emplace_back(sensor);
        }
        for (Transform* child : go->GetTransform()->Children())
            if (child->GetGameObject()->ActiveSelf()) self(self, child->GetGameObject());
    };
    collect(collect, GetGameObject());
}

void IngameObject::Start()
{
    _position = _oldPosition = GetTransform()->Position();
    // Ownership has to be settled before Start runs, as it isn't looked at again here.
    if (!IsMine()) {
        if (Rigidbody* rb = _rigidbody.Get()) rb->isKinematic = true;
        if (CharacterController* cc = _characterController.Get()) {
            // Out of the world now; the component itself goes at the end of the frame.
            cc->SetEnabled(false);
            Object::Destroy(cc);
        }
        // Cleared at once, so that UpdatePosition takes its branch without a controller from the
        // first step on.
        _characterController = nullptr;
    }
    InGameObjectManager::AddInGameObject(this);
}

void IngameObject::FixedUpdate()
{
    UpdateRotation();
    UpdatePosition();
    UpdateGround();
}

void IngameObject::UpdateRotation()
{
    // The transform is written only when the heading has changed. The write sets the x and z
    // angles to 0.
    if (_oldAngleY == _angleY) return;
    _currentEulerAngle = {0, _angleY, 0};
    GetTransform()->SetEulerAngles(_currentEulerAngle);
    _oldAngleY = _angleY;
}

void IngameObject::UpdatePosition()
{
    // _moveY is a distance per physics step, not a speed, so no time factor is applied.
    if (_moveY != 0) _position.y += _moveY;
    Rigidbody* rb = _rigidbody.Get();
    if (!Vector3::Approximately(_position, _oldPosition)) {
        if (CharacterController* cc = _characterController.Get()) {
            cc->Move(_position - _oldPosition);
            // The controller may have been stopped by an obstacle, so the position it really
            // reached is read back. Keeping the requested one would leave the logical position
            // inside the wall.
            _position = _oldPosition = GetTransform()->Position();
        } else if (!rb) {
            GetTransform()->SetPosition(_position);
            _oldPosition = _position;
        } else {
            float dt = Time::FixedDeltaTime();
            Vector3 v = _position - _oldPosition;
            if (dt != 0) v = v / dt;
            // The body needs a speed rather than a distance: a move of 0.1 in a step of 0.02
            // seconds becomes 5 per second.
            rb->SetVelocity(v);
            _position = _oldPosition = GetTransform()->Position();
        }
    } else if (rb && !(rb->velocity() == Vector3::Zero())) {
        // A velocity set in an earlier step would otherwise keep carrying the body after the
        // requests have stopped.
        rb->SetVelocity(Vector3::Zero());
    }
}

void IngameObject::UpdateGround()
{
    if (_skipGroudCheckOneFrame) {
        _skipGroudCheckOneFrame = false;
        return;
    }
    if (!_enableGroudCheck) {
        _moveY = 0;
        return;
    }
    _moveY -= t_gravity * Time::FixedDeltaTime();
    float d = _position.y - _lastRaycastPosY;
    _isGround = false;
    if (d < 0 || KeepsGroundWhileRising()) {
        Vector3 origin = GetTransform()->Position() + Vector3{0, 1, 0};
        float distance = d < 0 ? d + 1 : 1;
        if (Physics::SphereCast(origin, 0.2f, {0, -1, 0}, _raycaseHit, distance, GameDef::GetGroundTreatedLayerMask())) {
            _moveY = 0;
            _isGround = true;
        }
    }
    _lastRaycastPosY = _position.y;
}

void IngameObject::SetJump(float power)
{
    _moveY = power;
    _isGround = false;
    _skipGroudCheckOneFrame = true;
}

void IngameObject::SetEnableCollisionAll(bool enable)
{
    // Switches the whole game object a sensor sits on, so a sensor on the root would take this
    // object down with it.
    for (auto& sensor : _commonSensors)
        if (CommonSensor* s = sensor.Get()) s->GetGameObject()->SetActive(enable);
}

void IngameObject::SetForcePosAngle(Vector3 pos, float angleY)
{
    // Setting the old and new positions together leaves no pending move, so the jump isn't sent
    // through the controller or turned into velocity. The sync targets move too, so they no longer
    // name the place left behind.
    _position = _oldPosition = _syncTargetPosition = pos;
    GetTransform()->SetPosition(pos);
    _angleY = _oldAngleY = _syncTargetAngleY = angleY;
    GetTransform()->SetEulerAngles({0, angleY, 0});
}

void IngameObject::RotateFromVec(Vector3 vec)
{
    if (Vector3::Approximately(vec, Vector3::Zero())) return;
    Vector3 flat = Vector3{vec.x, 0, vec.z}.Normalized();
    float angle = Vector3::Angle({0, 0, 1}, flat);
    // Angle gives 0 to 180 without a side, so the sign of x picks it: facing -x gives 90, stored
    // as 270. UpdateRotation applies it in the next physics step.
    _angleY = flat.x < 0 ? 360 - angle : angle;
}

void IngameObject::RPCUpdateTransform(int64_t param)
{
    _paramSerializer.Serialize(static_cast<uint64_t>(param));
    // _lastSyncPosition is also what the nearest-tank search measures against.
    _syncTargetPosition = _lastSyncPosition = _paramSerializer.GetPos();
    _syncTargetAngleY = _paramSerializer.GetAngle();
}

}  // namespace game
