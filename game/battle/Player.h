#pragma once
// The cat tank. One per room member: the local player's own is steered by this device's
// touch input and decides its own life; the others are replicas that follow what their
// owners broadcast. The tank is a component over parts that build and are tested without a
// scene: its life and state (PlayerLifeState), record and rating (PlayerRating), pickups
// (PlayerItems), replica steps (ReplicaFollow) and steering (PlayerControl). Player.cpp holds
// the life cycle and local control, PlayerReplica.cpp the replica half, PlayerLife.cpp hit
// points, death, respawn, items and rating. The parts' headers stay out of this one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundEffectList.h"
#include "game/battle/IngameObject.h"
#include "game/battle/PlayerLifeState.h"
#include "game/foundation/CharacterTable.h"
#include "game/foundation/ItemType.h"
#include "game/foundation/ShotType.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

namespace common {
class UserData;
}

namespace game {

using common::UserData;
class Gauge;
class PlayerCharacter;
class PlayerItems;
class PlayerRating;
class PlayerUI;
namespace PlayerControl {
struct Stocks;
}
namespace ReplicaFollow {
struct Step;
}

class Player : public IngameObject {
public:
    using eState = PlayerLifeState::eState;
    using eItemType = ItemType;
    using eShotType = ShotType;
    using eCharacterType = CharacterType;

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

    static constexpr int16_t t_maxShotCount = PlayerLifeState::t_maxShotCount;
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
    int16_t GetLastAttackerRealtimePlayerID() const { return _life.LastAttacker(); }
    float GetLastDamageTime() const { return _life.LastDamageTime(); }
    eCharacterType GetCharacterType() const { return _charaType; }
    const std::shared_ptr<UserData>& GetUserData() const;
    float GetMoveSpeed() const { return _moveSpeed; }
    int GetKillCount() const;
    eItemType GetCurrentExItem() const;
    bool IsOnSafetyZone() const { return _isOnSafetyZone; }
    bool IsDead() const { return _life.IsDead(); }
    eState GetState() const { return _life.State().CurrentState(); }
    std::string GetPlayerName() const;
    std::string GetPlayerLoginID() const;
    int16_t GetPlayerRate() const;
    uint32_t GetKill() const;
    uint32_t GetDead() const;
    std::string GetPlayerNameAndLoginID() const;
    int GetHP() const;
    int GetMaxHP() const;
    float GetLifeChargeRate() const { return _life.ChargeRate().Value(); }
    int GetAttackCount() const;
    int GetExAttackCount() const;
    float GetTurboTime() const;
    bool IsTurbo() const { return _isTurbo; }
    int16_t GetShotCount() const { return _life.ShotCount(); }
    Vector3 GetPosition() const { return _position; }
    float GetAngleY() const { return _angleY; }

    // Set up by the registry when the tank is made.
    void SetPlayerData(int16_t realtimePlayerID, const std::string& playerName, const std::string& loginID, int16_t rate,
                       uint32_t wincount, uint32_t losecount);
    void SetCharacter(eCharacterType type);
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
    void PlaySEConsiderCameraDistance(SoundEffect seType) const;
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
    int GetAttackPower() const;
    int GetMaxAttackCount() const;
    float GetAttackChargeRate() const;
    float GetMaxTurboTime() const;
    float GetTurboChargeRate() const;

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
    void ChangeState(eState state) { _life.State().ChangeState(state); }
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
    // The life and state, the record and rating, and the pickups: parts of their own.
    PlayerLifeState _life;
    bool _isTurbo = false;
    float _jumpStateMoveY = 0;
    float _jumpStatePositionY = 0;
    float _nearPlayerLength = 0;
    Ref<Player> _nearPlayer;
    float _chatBalloonTimer = 0;
    Vector3 _lastMoveVecOtherPlayer;
    Ref<PlayerCharacter> _playerCharacter;
    bool _isUpdateUI = true;
    int16_t _realtimePlayerID = -1;
    bool _isOnSafetyZone = true;
    std::unique_ptr<PlayerRating> _rating;
    std::unique_ptr<PlayerItems> _items;
    std::unique_ptr<PlayerControl::Stocks> _stocks;
    float _moveSoundTimer = 0;
    float _spawnCheckLeft = 0;  // seconds the spawn point is still watched
    float _toMyPlayerSqrLength = 0;
    eCharacterType _charaType = eCharacterType::SenshaSironeko;
};

}  // namespace game
