#pragma once
// One shot in flight: set up from the firing message, flown on this device, ended by its
// lifetime, a contact, the remote end call or its owner's death. Once ended it stays only as
// its fading particles and then returns to its pool.
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/battle/IngameObject.h"
#include "game/battle/ShotManager.h"
#include "game/foundation/StateMachine.h"
#include "game/hud/EffectManager.h"

namespace game {

class AutoDisableParticle;

class BaseShot : public IngameObject {
public:
    enum class eState { Active = 0, End = 1 };
    using eShotType = ShotManager::eShotType;

    // Less than this between the flight and this device's tank bends it.
    static constexpr float t_littleTrackAngle = 9;

    // Tuning, set per object template.
    bool _isLittleTrack = true;                     // bends slightly towards this device's tank
    std::vector<Ref<AutoDisableParticle>> _particles;  // trail and body
    std::vector<Ref<GameObject>> _shotObjects;      // visible parts, hidden at the end
    float _moveSpeed = 30;                          // units per second
    float _attackPowerRate = 1;                     // factor on the fired power
    float _lifeTime = 2;                            // seconds to the automatic end
    bool _isThrough = false;                        // passes walls, boxes and tanks
    bool _checkMyShot = true;                       // never hurts its owner
    bool _isPlayEffect = true;                      // shows _effectType where it ends
    EffectManager::eEffectType _effectType = EffectManager::eEffectType::ShotBreak;
    bool _isPlaySE = false;                         // plays _seType where it ends
    SoundManager::SE_Type _seType = SoundManager::SE_Type::ShotBreak;
    bool _isUpdateRotForVec = false;                // faces its velocity every frame
    bool _isPlayerDeadDisable = true;               // ends with its owner's death or safe zone

    BaseShot();

    virtual void EndShot();
    virtual void SetAllParticleState(bool isActive);
    virtual void SetAllObjectState(bool isActive);
    virtual void SetUp(Vector3 pos, int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 vec,
                       int16_t attackPower);
    virtual void UpdateActiveState();

    void Start() override;
    void Update() override;
    void OnTriggerEnterWall(Collider& other) override;
    void OnTriggerEnterSafety(Collider& other) override;
    void OnTriggerEnterInGameObject(IngameObject& obj) override;
    void OnTriggerEnterPlayer(Player& player) override;
    BaseShot* AsShot() override { return this; }

    bool IsEndShot() const { return _state.CurrentState() == eState::End; }
    bool IsPlayerDeadDisable() const { return _isPlayerDeadDisable; }
    int16_t GetShotPlayerViewID() const { return _shotOwnerRealtimePlayerID; }
    int GetShotID() const { return _shotID; }
    eShotType GetShotType() const { return _shotType; }
    int GetAttackPower() const { return _attackPow; }
    Vector3 GetMoveVec() const { return _moveVec; }
    Vector3 GetPosition() const { return _position; }
    float GetElapsedTimeAfterSet() const;

protected:
    // Runs once per frame while ended: back to the pool once every particle has died out.
    void UpdateEndState();
    bool IsAnyParticleAlive() const;
    // Mines and bombs: the blast they leave where they end, on every device.
    void Burst(eShotType childType);
    // Bends the flight a little towards this device's tank.
    void TrackLocalPlayer();

    eShotType _shotType = eShotType::Normal;
    Vector3 _moveVec;
    int16_t _shotOwnerRealtimePlayerID = -1;
    int _shotID = -1;
    int _attackPow = 1;
    float _setTime = 0;
    StateMachine<eState> _state;
};

}  // namespace game
