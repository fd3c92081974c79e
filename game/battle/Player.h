#pragma once
// The cat tank. One per room member: the local player's own is steered by this device's
// touch input and decides its own life; the others are replicas that follow what their
// owners broadcast. Player.cpp holds the life cycle and local control, PlayerReplica.cpp
// the replica half, PlayerLife.cpp hit points, death, respawn, items and rating; the record
// and rating (PlayerRating) and the pickups (PlayerItems) are parts of their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"

#include "game/battle/IngameObject.h"
#include "game/battle/PlayerCharacter.h"
#include "game/battle/PlayerItems.h"
#include "game/battle/PlayerRating.h"
#include "game/battle/ReplicaFollow.h"
#include "game/battle/ShotManager.h"
#include "game/foundation/ItemType.h"
#include "game/foundation/StateMachine.h"
#include "game/web/UserData.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class Gauge;
class PlayerUI;

class Player : public IngameObject {
public:
    enum class eState { Wait = 0, Move = 1, Jump = 2, Attack = 3, Dead = 4 };
    using eItemType = ItemType;
    using eShotType = ShotManager::eShotType;

    static constexpr const char* t_playerAnimWait = "NekoBasicWait";
    static constexpr const char* t_playerAnimMove = "NekoBasicMove";
    static constexpr const char* t_playerAnimJump = "NekoBasicMove";
    static constexpr const char* t_playerAnimAttack = "NekoBasicAttack";
    static constexpr float t_fullSyncLength = 20;
    static constexpr float t_suitableSyncLength = 50;
    static constexpr float t_showChatBalloonTime = 6;
    // How long after a spawn the tank still moves off a point another tank turns out to hold.
    static constexpr float t_spawnCheckTime = 3;
    // Transforms travel unreliably: a tank at rest repeats its own this often (or at its send
    // interval when that is longer), so that a lost one is mended.
    static constexpr float t_restResendInterval = 1;
    // Tuning, masked like the live counters; one copy per client thread.
    static thread_local const std::unique_ptr<ISecureValue<float>> t_playerDefaultMoveSpeed;
    static thread_local const std::unique_ptr<ISecureValue<float>> t_turboSpeedRate;
    static thread_local const std::unique_ptr<ISecureValue<float>> t_jumpPower;
    static thread_local const std::unique_ptr<ISecureValue<float>> t_attackTime;
    static thread_local const std::unique_ptr<ISecureValue<int32_t>> t_defaultHP;
    static thread_local const std::unique_ptr<ISecureValue<int32_t>> t_defaultAttackPower;
    static thread_local const std::unique_ptr<ISecureValue<int32_t>> t_defaultMaxAttackCount;
    static thread_local const std::unique_ptr<ISecureValue<float>> t_attackCountUpTime;
    static thread_local const std::unique_ptr<ISecureValue<int32_t>> t_defaultMaxExAttackCount;
    static thread_local const std::unique_ptr<ISecureValue<float>> t_exAttackCountUpTime;
    static thread_local const std::unique_ptr<ISecureValue<float>> t_defaultTurboTime;

    static constexpr int16_t t_maxShotCount = 9999;
    // What pickups add, each up to the item's maximum effect count.
    static constexpr int t_lifeUpStep = 150;
    static constexpr float t_lifeChargeUpStep = 0.1f;
    static constexpr float t_moveSpeedUpStep = 0.2f;
    static constexpr int t_attackPowerUpStep = 50;
    static constexpr float t_attackChargeUpStep = 0.1f;
    static constexpr float t_turboTimeUpStep = 0.5f;
    static constexpr float t_turboChargeUpStep = 0.1f;
    static constexpr int t_maxDropItems = 12;
    // The most a tank can reach: spawn values raised by every pickup it can hold.
    static int MaxReachableHP();
    static int MaxReachableAttackPower();
    static float MaxReachableLifeChargeRate();
    static float MaxReachableMoveSpeed();

    Player();
    ~Player() override;

    Player* AsPlayer() override { return this; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Every step, not only when going down: a tank resting on a slope stays grounded.
    bool KeepsGroundWhileRising() const override { return true; }
    void UpdatePosition() override;
    void UpdateRotation() override;
    void ChangeAnimation(const std::string& name, bool isForce) override;

    // Accessors.
    int16_t GetRealtimePlayerID() const { return _realtimePlayerID; }
    int16_t GetLastAttackerRealtimePlayerID() const { return _lastAttackerRealtimePlayerID; }
    float GetLastDamageTime() const { return _lastDamageTime; }
    PlayerCharacter::eCharacterType GetCharacterType() const { return _charaType; }
    const std::shared_ptr<UserData>& GetUserData() const { return _rating.Record(); }
    float GetMoveSpeed() const { return _moveSpeed; }
    int GetKillCount() const { return _rating.KillCount(); }
    eItemType GetCurrentExItem() const { return _items.ExItem(); }
    bool IsOnSafetyZone() const { return _isOnSafetyZone; }
    bool IsDead() const { return _state.CurrentState() == eState::Dead; }
    eState GetState() const { return _state.CurrentState(); }
    std::string GetPlayerName() const;
    std::string GetPlayerLoginID() const;
    int16_t GetPlayerRate() const;
    uint32_t GetKill() const;
    uint32_t GetDead() const;
    std::string GetPlayerNameAndLoginID() const;
    int GetHP() const;
    int GetMaxHP() const;
    float GetLifeChargeRate() const { return _lifeChargeRate->Value(); }
    int GetAttackCount() const { return _currentAttackCount->Value(); }
    int GetExAttackCount() const { return _currentExAttackCount->Value(); }
    float GetTurboTime() const { return _currentTurboTime->Value(); }
    bool IsTurbo() const { return _isTurbo; }
    int16_t GetShotCount() const { return _shotCount; }
    Vector3 GetPosition() const { return _position; }
    float GetAngleY() const { return _angleY; }

    // Set up by the registry when the tank is made.
    void SetPlayerData(int16_t realtimePlayerID, const std::string& playerName, const std::string& loginID, int16_t rate,
                       uint32_t wincount, uint32_t losecount);
    void SetCharacter(PlayerCharacter::eCharacterType type);
    void SetBadgeType(uint32_t playerPoint, int16_t rate);

    // Local control.
    void InitParam();
    void MoveFromInput();
    void OnPushFireButton();
    void OnPushJumpButton();
    void OnPushExFireButton();
    void OnPushTurboButton();
    void OnReleaseTurboButton();
    void SetMoveParticle(bool active);
    void SetMoveTurboParticle(bool active);
    void PlaySEConsiderCameraDistance(SoundManager::SE_Type seType) const;
    void SetEnablePlayerObjectAll(bool active);

    // Sending the transform.
    void UpdateRPCInterval();
    void SyncTransForm();
    int64_t GetLongTransformData();

    // Message handlers (every copy of the tank).
    void RPCShoot(int16_t shotOwnerRealtimePlayerID, int16_t shotID, int16_t shotType, int64_t shotdata,
                  int64_t playerdata, int16_t attackPower);
    void RPCJoinSync(int64_t data, int16_t rate, int16_t maxHP, int16_t hp, uint32_t wincount, uint32_t losecount,
                     float lifeChargeRate, float moveSpeed, int16_t killCount, bool isOnSafety);
    void RPCChangeState(int16_t stateID, int64_t data);
    void RPCJump();
    void RPCJumpEnd(int64_t param);
    void RPCSetEnableTurbo() { _isTurbo = true; }
    void RPCSetDisableTurbo() { _isTurbo = false; }
    void RPCSyncHP(int16_t maxHP, int16_t hp);
    void RPCSyncHPAndDamage(int16_t maxHP, int16_t hp, int16_t damage);
    void RPCDead();
    void RPCRespawn(int64_t data);
    void RPCSetEnableSafezone();
    void RPCSetDisableSafezone();

    void ShowChatBalloon(const std::string& text);
    void UpdateChatBalloon();

    // Life and combat.
    void OnDamage(int16_t attackerRealtimePlayerID, int damage) override;
    void OnTriggerEnterSafety(Collider& other) override;
    void OnTriggerExitSafety(Collider& other) override;
    void UpdateHP();
    void UpdateHPGauge();
    void CheckFallDead();
    void Respawn();
    int16_t GetCalcAttackPower() const;
    void AddShotCount();
    void AddKillCount();
    void AddDeadCount();
    void AddRateByOthePlayerKill(int16_t otherPlayerRate);
    void SubRateByMyPlaterDead(int16_t killerPlayerRate);
    // The local tank's death without a killer, told to the web API like any own death.
    void ReportDeathWithoutKiller();
    void UpdatePlayerUIRate(int16_t rate);
    // A rating step: 16 plus 4 % of the difference, none when it is negative or the
    // difference exceeds 400.
    static int RateStep(int difference);

    // Items: applied on the local tank by the item it touched, which then counts it.
    void AppearItemOfTheDead();
    void AddGetItemTypeToList(eItemType type);
    int GetItemCount(eItemType type) const;
    bool ApplyItemLifeUp();
    bool ApplyItemLifeChargeUp();
    bool ApplyItemMoveSpeedUp();
    bool ApplyItemAttackPowerUp();
    bool ApplyItemAttackCountUp();
    bool ApplyItemAttackChargeUp();
    bool ApplyItemTurboTimeUp();
    bool ApplyItemTurboChargeUp();
    bool ApplyItemExAttack(eItemType type);
    int GetAttackPower() const { return _currentAttackPower->Value(); }
    int GetMaxAttackCount() const { return _maxAttackCount->Value(); }
    float GetAttackChargeRate() const { return _attackChargeRate->Value(); }
    float GetMaxTurboTime() const { return _maxTurboTime->Value(); }
    float GetTurboChargeRate() const { return _turboChargeRate->Value(); }

    // Filled from the object template.
    Ref<GameObject> _chatBalloon;
    Ref<engine::Text> _textChatBalloon;
    Ref<Gauge> _HPGauge;
    Ref<PlayerUI> _playerUI;
    std::string _characterPrefab;
    Ref<GameObject> _characterParent;
    std::string _badgePrefab;
    Ref<GameObject> _badgePos;
    Ref<engine::ParticleSystem> _moveParticle;
    Ref<engine::ParticleSystem> _moveTurboParticle;
    Ref<GameObject> _shotPos;
    Ref<GameObject> _objectsParent;
    Ref<GameObject> _collisionParent;

private:
    // The rate and points as they are now, to the web API after a kill or an own death.
    void ReportBattle(bool isWin);

protected:
    // Local tank, per state.
    void UpdateMinePlayer();
    void UpdateWaitStateMine();
    // Moves a tank that has not driven off yet when another turns out to stand on its spawn
    // point (a joiner learns where the others are only after it spawned).
    void KeepSpawnPointFree();
    void UpdateMoveStateMine();
    void UpdateJumpStateMine();
    void UpdateAttackStateMine();
    void UpdateDeadStateMine();
    void UpdateMinePlayerStates();
    void UpdateMoveSound(bool active, bool isTurbo);
    void UpdatePlayerUI();
    void ChangeState(eState state) { _state.ChangeState(state); }
    void Shoot(eShotType shotType, Vector3 start, int16_t attackPower, bool send);
    // A stat pickup: below the item's cap, raise the value by step and say true.
    bool ApplyStatItem(eItemType type, ISecureValue<float>& value, float step);
    bool ApplyStatItem(eItemType type, ISecureValue<int32_t>& value, int step);
    bool AtItemCap(eItemType type) const;
    void ResizeHUDGauge();
    Vector3 ShotOrigin() const;

    // Replicas.
    void UpdateOtherPlayer();
    void UpdateWaitStateOther();
    void UpdateMoveStateOther();
    void UpdateJumpStateOther();
    void UpdateAttackStateOther();
    void UpdateDeadStateOther();
    bool UpdateMoveOtherPlayer();
    bool UpdateMoveOtherPlayerJump();
    float ReplicaSpeed() const;
    // Turns the tank as a follow step says; true when the step moved it.
    bool TakeFollowStep(const ReplicaFollow::Step& step);
    void UpdateOtherPlayerCollision();
    void UpdateOtherPlayerParticle();
    void UpdateDeadState();

    bool _isPlayable = true;
    float _moveSpeed = 3;
    Ref<Gauge> _HPGaugeRight;
    StateMachine<eState> _state;
    bool _isTurbo = false;
    float _jumpStateMoveY = 0;
    float _jumpStatePositionY = 0;
    float _nearPlayerLength = 0;
    Ref<Player> _nearPlayer;
    float _chatBalloonTimer = 0;
    int16_t _lastAttackerRealtimePlayerID = -1;
    float _lastDamageTime = 0;
    Vector3 _lastMoveVecOtherPlayer;
    Ref<PlayerCharacter> _playerCharacter;
    int16_t _shotCount = 0;
    bool _isUpdateUI = true;
    int16_t _realtimePlayerID = -1;
    bool _isOnSafetyZone = true;
    std::unique_ptr<ISecureValue<int32_t>> _currentAttackPower = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> _maxAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> _currentAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<float>> _attackCountTimer = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _attackChargeRate = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<int32_t>> _maxExAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> _currentExAttackCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<float>> _attackExCountTimer = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _lifeChargeRate = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _lifeChargeTimer = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _maxTurboTime = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _currentTurboTime = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<float>> _turboChargeRate = SecureValues::Float(0);
    // The record and rating, and the pickups: parts of their own.
    PlayerRating _rating;
    PlayerItems _items;
    float _moveSoundTimer = 0;
    float _spawnCheckLeft = 0;  // seconds the spawn point is still watched
    float _toMyPlayerSqrLength = 0;
    PlayerCharacter::eCharacterType _charaType = PlayerCharacter::eCharacterType::SenshaSironeko;
};

}  // namespace game
