#pragma once
// Base of everything that lives in a battle and moves or is hit there (tanks, shots, items,
// boxes). It owns the logical position and heading and applies them once per physics step
// through the object's mover (character controller, rigid body or plain transform), runs a
// simple gravity with a ground probe, keeps the targets received from the network, plays
// animation clips, and receives the routed contacts of its sensors as typed calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/GameBase.h"
#include "game/battle/TransformParamSerializer.h"
#include "game/foundation/SecureValues.h"

namespace engine {
class Animation;
class CharacterController;
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class BaseItem;
class BaseShot;
class CommonSensor;
class Player;

class IngameObject : public Component {
public:
    using TransformParamSerializer = game::TransformParamSerializer;

    // Hit points, kept masked.
    class BaseParam {
    public:
        std::unique_ptr<ISecureValue<int32_t>> HP = SecureValues::Int(0);
        std::unique_ptr<ISecureValue<int32_t>> MaxHP = SecureValues::Int(0);

        void SubHP(int amount);
        void AddHP(int amount);
        void ClampHP();
        bool IsDeadHP() const { return HP->Value() <= 0; }
    };

    static constexpr float t_gravity = 1.0f;
    static constexpr float t_defaultSendRPCTransformInterval = 0.125f;

    IngameObject();
    ~IngameObject() override;

    virtual bool IsMine() const { return _isMine; }
    virtual void ChangeAnimation(const std::string& name, bool isForce);
    virtual bool IsEndAnimation() const;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    virtual void UpdateGround();
    // Whether the ground is looked for on a step that does not go down too.
    virtual bool KeepsGroundWhileRising() const { return false; }
    virtual void UpdatePosition();
    virtual void UpdateRotation();

    virtual void OnDamage(int16_t /*attackerRealtimePlayerID*/, int /*damage*/) {}
    virtual void OnTriggerEnterWall(Collider&) {}
    virtual void OnTriggerStayWall(Collider&) {}
    virtual void OnTriggerExitWall(Collider&) {}
    virtual void OnTriggerEnterSafety(Collider&) {}
    virtual void OnTriggerStaySafety(Collider&) {}
    virtual void OnTriggerExitSafety(Collider&) {}
    virtual void OnTriggerEnterInGameObject(IngameObject&) {}
    virtual void OnTriggerStayInGameObject(IngameObject&) {}
    virtual void OnTriggerExitInGameObject(IngameObject&) {}
    virtual void OnTriggerEnterPlayer(Player&) {}
    virtual void OnTriggerStayPlayer(Player&) {}
    virtual void OnTriggerExitPlayer(Player&) {}
    virtual void OnTriggerEnterItem(BaseItem&) {}
    virtual void OnTriggerStayItem(BaseItem&) {}
    virtual void OnTriggerExitItem(BaseItem&) {}
    virtual void OnTriggerEnterShot(BaseShot&) {}
    virtual void OnTriggerStayShot(BaseShot&) {}
    virtual void OnTriggerExitShot(BaseShot&) {}

    // What kind of in-game object this is, for the sensor routing; each kind answers itself.
    virtual Player* AsPlayer() { return nullptr; }
    virtual BaseShot* AsShot() { return nullptr; }
    virtual BaseItem* AsItem() { return nullptr; }

    void SetIsMine(bool isMine) { _isMine = isMine; }
    bool IsGround() const { return _isGround; }
    Vector3 GetLastSyncPosition() const { return _lastSyncPosition; }
    float GetSendRPCTransformInterval() const { return _sendRPCTransformInterval->Value(); }
    void SetJump(float power);
    void SetEnableCollisionAll(bool enable);
    void SetForcePosAngle(Vector3 pos, float angleY);
    void RotateFromVec(Vector3 vec);
    void RPCUpdateTransform(int64_t param);

    // Filled from the object template.
    Ref<CharacterController> _characterController;
    Ref<Rigidbody> _rigidbody;
    Ref<Animation> _animation;
    bool _enableGroudCheck = true;

protected:
    bool _isGround = true;
    TransformParamSerializer _paramSerializer;
    std::vector<Ref<CommonSensor>> _commonSensors;
    Vector3 _position;
    Vector3 _oldPosition;
    Vector3 _syncTargetPosition;
    float _angleY = 0;
    float _oldAngleY = 0;
    float _syncTargetAngleY = 0;
    Vector3 _currentEulerAngle;
    float _moveY = 0;
    bool _skipGroudCheckOneFrame = false;
    std::unique_ptr<ISecureValue<float>> _sendRPCTransformInterval = SecureValues::Float(0.1f);
    float _lastSendRPCTransformTime = 0;
    Vector3 _lastSyncPosition;
    RaycastHit _raycaseHit;
    float _lastRaycastPosY = 1000;
    std::string _currentAnimation;
    BaseParam _baseParam;
    bool _isMine = false;
};

}  // namespace game
