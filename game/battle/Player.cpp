#include "game/battle/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/MethodBinding.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/battle/GameDef.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/MainGameInput.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/SpawnPoint.h"
#include "game/foundation/Common.h"
#include "game/hud/EffectManager.h"
#include "game/hud/Gauge.h"
#include "game/hud/InGameUI.h"
#include "game/hud/PlayerUI.h"
#include "game/ui/RankBadge.h"
#include "game/web/UserDataManager.h"

namespace game {

using SE = SoundManager::SE_Type;

thread_local const std::unique_ptr<ISecureValue<float>> Player::t_playerDefaultMoveSpeed = SecureValues::Float(4);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_turboSpeedRate = SecureValues::Float(2);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_jumpPower = SecureValues::Float(0.3f);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_attackTime = SecureValues::Float(0.26f);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultHP = SecureValues::Int(1000);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultAttackPower = SecureValues::Int(1000);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultMaxAttackCount = SecureValues::Int(4);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_attackCountUpTime = SecureValues::Float(3);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultMaxExAttackCount = SecureValues::Int(1);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_exAttackCountUpTime = SecureValues::Float(20);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_defaultTurboTime = SecureValues::Float(5);

Player::Player() = default;
Player::~Player() = default;

void Player::Awake()
{
    _currentAttackPower = SecureValues::Int(t_defaultAttackPower->Value());
    _maxAttackCount = SecureValues::Int(t_defaultMaxAttackCount->Value());
    _currentAttackCount = SecureValues::Int(t_defaultMaxAttackCount->Value());
    _attackCountTimer = SecureValues::Float(0);
    _attackChargeRate = SecureValues::Float(1);
    _maxExAttackCount = SecureValues::Int(t_defaultMaxExAttackCount->Value());
    _currentExAttackCount = SecureValues::Int(t_defaultMaxExAttackCount->Value());
    _attackExCountTimer = SecureValues::Float(0);
    _lifeChargeRate = SecureValues::Float(1);
    _lifeChargeTimer = SecureValues::Float(0);
    _maxTurboTime = SecureValues::Float(t_defaultTurboTime->Value());
    _currentTurboTime = SecureValues::Float(t_defaultTurboTime->Value());
    _turboChargeRate = SecureValues::Float(1);
    _rating.SetSentRate(0);

    RegisterTypedMethod(this, "OnPushFireButton", &Player::OnPushFireButton);
    RegisterTypedMethod(this, "OnPushJumpButton", &Player::OnPushJumpButton);
    RegisterTypedMethod(this, "OnPushExFireButton", &Player::OnPushExFireButton);
    RegisterTypedMethod(this, "OnPushTurboButton", &Player::OnPushTurboButton);
    RegisterTypedMethod(this, "OnReleaseTurboButton", &Player::OnReleaseTurboButton);
}

void Player::Start()
{
    IngameObject::Start();
    _isPlayable = IsMine();
    if (_isPlayable) _HPGaugeRight = InGameUI::GetPlayerHPGauge();
    InitParam();
    if (_isPlayable) {
        if (GameObject* c = _collisionParent.Get()) c->SetActive(false);
        InGameObjectManager::SetMyPlayer(this);
        if (IngameCamera* camera = IngameCamera::Instance()) camera->SetTarget(GetGameObject());
        GameObject* self = GetGameObject();
        MainGameInput::SetFireButtonDelegate(self, "OnPushFireButton");
        MainGameInput::SetJumpButtonDelegate(self, "OnPushJumpButton");
        MainGameInput::SetExAttackButtonDelegate(self, "OnPushExFireButton");
        MainGameInput::SetTurboButtonOnPushDelegate(self, "OnPushTurboButton");
        MainGameInput::SetTurboButtonOnReleaseDelegate(self, "OnReleaseTurboButton");
        if (auto record = UserDataManager::GetCurrentUserData()) _rating.UseRecord(record);
        SetForcePosAngle(SpawnPoint::ChooseForTank(this), 0);
        _spawnCheckLeft = t_spawnCheckTime;
        SyncTransForm();
    } else {
        _enableGroudCheck = false;
    }
    SetMoveParticle(false);
    SetMoveTurboParticle(false);
}

void Player::OnDestroy()
{
    if (InGameObjectManager::GetMyPlayer() == this) InGameObjectManager::SetMyPlayer(nullptr);
}

void Player::Update()
{
    IngameObject::Update();
    if (_isPlayable) UpdateMinePlayer();
    else UpdateOtherPlayer();
}

// --- accessors ---

std::string Player::GetPlayerName() const { return _rating.Record() ? _rating.Record()->nickname : ""; }
std::string Player::GetPlayerLoginID() const { return _rating.Record() ? _rating.Record()->player_id : ""; }
int16_t Player::GetPlayerRate() const { return _rating.Record() ? _rating.Record()->rate : UserDataManager::t_defaultRate; }
uint32_t Player::GetKill() const { return _rating.Record() ? _rating.Record()->wincount : 0; }
uint32_t Player::GetDead() const { return _rating.Record() ? _rating.Record()->losecount : 0; }
std::string Player::GetPlayerNameAndLoginID() const { return GetPlayerName() + "@" + GetPlayerLoginID(); }

// --- set-up by the registry ---

void Player::SetCharacter(PlayerCharacter::eCharacterType type)
{
    GameObject* parent = _characterParent.Get();
    if (_characterPrefab.empty() || !parent) return;
    _charaType = type;
    if (_rating.Record()) _rating.Record()->chara_type = static_cast<int16_t>(type);
    GameObject* holder = ObjectTemplates::Instantiate(_characterPrefab, parent->GetTransform());
    if (!holder) return;
    Common::SetParent3D(holder->GetTransform(), parent->GetTransform());
    _playerCharacter = holder->GetComponent<PlayerCharacter>();
    if (PlayerCharacter* pc = _playerCharacter.Get()) {
        pc->CreateCharacter(type);
        ChangeAnimation(t_playerAnimWait, true);
    }
}

void Player::SetBadgeType(uint32_t playerPoint, int16_t rate)
{
    GameObject* pos = _badgePos.Get();
    if (_badgePrefab.empty() || !pos) return;
    RankBadge::CreateAt(pos->GetTransform(), playerPoint, rate);
}

void Player::ChangeAnimation(const std::string& name, bool isForce)
{
    if (PlayerCharacter* pc = _playerCharacter.Get()) pc->ChangeAnimation(name, isForce);
}

// --- local control ---

void Player::InitParam()
{
    _baseParam.HP->SetValue(t_defaultHP->Value());
    _baseParam.MaxHP->SetValue(_baseParam.HP->Value());
    ResizeHUDGauge();
    _isTurbo = false;
    _currentAttackPower->SetValue(t_defaultAttackPower->Value());
    _maxAttackCount->SetValue(t_defaultMaxAttackCount->Value());
    _currentAttackCount->SetValue(t_defaultMaxAttackCount->Value());
    _attackCountTimer->SetValue(0);
    _attackChargeRate->SetValue(1);
    _maxExAttackCount->SetValue(t_defaultMaxExAttackCount->Value());
    _currentExAttackCount->SetValue(t_defaultMaxExAttackCount->Value());
    _attackExCountTimer->SetValue(0);
    _maxTurboTime->SetValue(t_defaultTurboTime->Value());
    _currentTurboTime->SetValue(t_defaultTurboTime->Value());
    _turboChargeRate->SetValue(1);
    _lifeChargeRate->SetValue(1);
    _moveSpeed = t_playerDefaultMoveSpeed->Value();
    _lastMoveVecOtherPlayer = Vector3::Zero();
    _items.Clear();
    _rating.SetKillCount(0);
}

void Player::ResizeHUDGauge()
{
    if (Gauge* g = _HPGaugeRight.Get()) {
        float max = static_cast<float>(_baseParam.MaxHP->Value());
        g->SetGaugeLength(max * 0.4f + 16, max * 0.4f);
    }
}

void Player::UpdateMinePlayer()
{
    _nearPlayer = InGameObjectManager::GetNearPlayer(this, _nearPlayerLength);
    switch (_state.CurrentState()) {
    case eState::Wait: UpdateWaitStateMine(); break;
    case eState::Move: UpdateMoveStateMine(); break;
    case eState::Jump: UpdateJumpStateMine(); break;
    case eState::Attack: UpdateAttackStateMine(); break;
    case eState::Dead: UpdateDeadStateMine(); break;
    }
    if (_lastAttackerRealtimePlayerID != -1 && Time::GameTime() - _lastDamageTime > 5)
        _lastAttackerRealtimePlayerID = -1;
    CheckFallDead();
    UpdateRPCInterval();
    if (std::abs(Time::GameTime() - _lastSendRPCTransformTime) >=
        std::max(_sendRPCTransformInterval->Value(), t_restResendInterval))
        SyncTransForm();
    UpdateChatBalloon();
    UpdateHP();
    UpdateHPGauge();
    UpdateMinePlayerStates();
    UpdatePlayerUI();
}

void Player::UpdateWaitStateMine()
{
    if (_state.CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimWait, true);
        _state.NextStep();
    }
    KeepSpawnPointFree();
    if (!(MainGameInput::GetMoveVec() == Vector3::Zero())) {
        _spawnCheckLeft = 0;
        ChangeState(eState::Move);
    }
}

void Player::KeepSpawnPointFree()
{
    if (_spawnCheckLeft <= 0) return;
    _spawnCheckLeft -= Time::DeltaTime();
    // Only a tank that was in the room first holds its point: a newer one (a higher number,
    // numbers are never reused) moves for nobody, and has not yet been seen where it stands.
    std::vector<Vector3> earlier;
    for (Player* p : InGameObjectManager::GetPlayerList())
        if (p && p != this && !p->IsDead() && p->GetRealtimePlayerID() < _realtimePlayerID) earlier.push_back(p->GetPosition());
    if (!SpawnPoint::IsTaken(earlier, _position)) return;
    SetForcePosAngle(SpawnPoint::ChooseForTank(this), _angleY);
    SyncTransForm();
}

void Player::UpdateMoveStateMine()
{
    if (_state.CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimMove, true);
        _state.NextStep();
    }
    MoveFromInput();
    if (MainGameInput::GetMoveVec() == Vector3::Zero()) {
        ChangeState(eState::Wait);
        SyncTransForm();
    }
}

void Player::UpdateJumpStateMine()
{
    if (_state.CurrentStep() == 0) {
        MoveFromInput();
        ChangeAnimation(t_playerAnimJump, true);
        PlaySEConsiderCameraDistance(SE::NekoJump);
        SetJump(t_jumpPower->Value());
        _state.NextStep();
    }
    MoveFromInput();
    if (IsGround()) {
        if (_nearPlayerLength <= t_suitableSyncLength) {
            PlayerManager::RequestRPCJumpEnd(_realtimePlayerID, GetLongTransformData());
            _lastSendRPCTransformTime = Time::GameTime();
        }
        ChangeState(eState::Wait);
    }
}

void Player::UpdateAttackStateMine()
{
    if (_state.CurrentStep() == 0) {
        MoveFromInput();
        ChangeAnimation(t_playerAnimAttack, true);
        _moveSoundTimer = 0;
        SetMoveParticle(false);
        SetMoveTurboParticle(false);
        _state.NextStep();
        return;
    }
    _state.UpdateStepTimer(-1);
    if (_state.StepTimer() > t_attackTime->Value()) ChangeState(eState::Wait);
}

void Player::UpdateDeadStateMine() { UpdateDeadState(); }

void Player::MoveFromInput()
{
    if (!MainGameInput::Instance()) return;
    Vector3 m = MainGameInput::GetMoveVec();
    Vector3 step;
    IngameCamera* camera = IngameCamera::Instance();
    if (m.Magnitude() != 0 && camera) {
        step = PlayerControl::MoveStep(m, camera->GetFront(), camera->GetRight(), _isTurbo, _moveSpeed,
                                       t_turboSpeedRate->Value(), Time::DeltaTime());
        RotateFromVec(step);
    }
    _position += step;
    if (!(step == Vector3::Zero())) {
        SetMoveParticle(true);
        UpdateMoveSound(true, _isTurbo);
        SetMoveTurboParticle(_isTurbo);
    } else {
        _moveSoundTimer = 0;
        SetMoveParticle(false);
        SetMoveTurboParticle(false);
    }
}

void Player::UpdateMoveSound(bool active, bool isTurbo)
{
    _moveSoundTimer += Time::DeltaTime();
    if (!active) {
        _moveSoundTimer = 0;
        return;
    }
    if (_moveSoundTimer >= 0.3f) {
        PlaySEConsiderCameraDistance(isTurbo ? SE::MoveTurbo : SE::Move);
        _moveSoundTimer = 0;
    }
}

void Player::SetMoveParticle(bool active)
{
    ParticleSystem* ps = _moveParticle.Get();
    if (!ps || ps->IsEmitting() == active) return;
    if (active) ps->Play();
    else ps->Stop();
}

void Player::SetMoveTurboParticle(bool active)
{
    ParticleSystem* ps = _moveTurboParticle.Get();
    if (!ps || ps->IsEmitting() == active) return;
    if (active) ps->Play();
    else ps->Stop();
}

void Player::PlaySEConsiderCameraDistance(SoundManager::SE_Type seType) const
{
    IngameCamera::PlaySEConsiderCameraDistance(seType, GetTransform()->Position());
}

void Player::SetEnablePlayerObjectAll(bool active)
{
    if (GameObject* o = _objectsParent.Get()) o->SetActive(active);
    if (CharacterController* cc = _characterController.Get()) cc->SetEnabled(active);
}

void Player::UpdateMinePlayerStates()
{
    const float dt = Time::DeltaTime();
    const float rate = _attackChargeRate->Value();
    PlayerControl::Recharge(*_currentAttackCount, *_maxAttackCount, *_attackCountTimer, t_attackCountUpTime->Value(), rate,
                            dt);
    PlayerControl::Recharge(*_currentExAttackCount, *_maxExAttackCount, *_attackExCountTimer,
                            t_exAttackCountUpTime->Value(), rate, dt);
    if (PlayerControl::RunTurbo(*_currentTurboTime, *_maxTurboTime, _turboChargeRate->Value(), _isTurbo, dt)) {
        SoundManager::PlaySE(SE::ButtonNG);
        PlayerManager::RequestRPCSetDisableTurbo(_realtimePlayerID);
    }
}

void Player::UpdatePlayerUI()
{
    if (_isPlayable) {
        auto stockGauge = [](int count, int max, float timer, float upTime, void (*set)(float, float)) {
            if (count < max) set(timer, upTime);
            else set(1, 1);
        };
        stockGauge(_currentAttackCount->Value(), _maxAttackCount->Value(), _attackCountTimer->Value(),
                   t_attackCountUpTime->Value(), &MainGameInput::SetAttackGaugeParam);
        stockGauge(_currentExAttackCount->Value(), _maxExAttackCount->Value(), _attackExCountTimer->Value(),
                   t_exAttackCountUpTime->Value(), &MainGameInput::SetExAttackGaugeParam);
        MainGameInput::SetShowExAttackButton(_items.ExItem() != eItemType::None);
        MainGameInput::SetTurboGaugeParam(_currentTurboTime->Value(), _maxTurboTime->Value());
        MainGameInput::SetAttackCountParam(_currentAttackCount->Value());
    }
    PlayerUI* plate = _playerUI.Get();
    if (!plate) return;
    plate->SetHPGaugeColor(_isOnSafetyZone ? Color{0.3f, 0.9f, 0.35f, 1} : Color{0.95f, 0.27f, 0.22f, 1});
    if (_isUpdateUI) {
        plate->SetPlayerName(GetPlayerName());
        plate->SetPlayerRate(GetPlayerRate());
        plate->SetPlayerLoginID(GetPlayerLoginID());
        _isUpdateUI = false;
    }
    // A dead tank is hidden, and its plate with it; a far one's plate is left out.
    GameObject* go = plate->GetGameObject();
    bool shown = !IsDead();
    if (!_isPlayable && InGameObjectManager::GetMyPlayer()) shown = shown && _toMyPlayerSqrLength <= 2500;
    if (go->ActiveSelf() != shown) go->SetActive(shown);
}

void Player::OnPushJumpButton()
{
    eState s = _state.CurrentState();
    if (s != eState::Wait && s != eState::Move) return;
    ChangeState(eState::Jump);
    if (_nearPlayerLength <= t_suitableSyncLength) PlayerManager::RequestRPCJump(_realtimePlayerID);
}

void Player::OnPushTurboButton()
{
    eState s = _state.CurrentState();
    if ((s == eState::Wait || s == eState::Move || s == eState::Jump) && !_isTurbo)
        PlayerManager::RequestRPCSetEnableTurbo(_realtimePlayerID);
}

void Player::OnReleaseTurboButton()
{
    if (_isTurbo) PlayerManager::RequestRPCSetDisableTurbo(_realtimePlayerID);
}

Vector3 Player::ShotOrigin() const
{
    GameObject* muzzle = _shotPos.Get();
    return muzzle ? muzzle->GetTransform()->Position() : _position;
}

void Player::Shoot(eShotType shotType, Vector3 start, int16_t attackPower, bool send)
{
    TransformParamSerializer pack;
    pack.Serialize(start, _angleY);
    int64_t shotdata = pack.GetData();
    pack.Serialize(_position, _angleY);
    int64_t playerdata = pack.GetData();
    auto type = static_cast<int16_t>(shotType);
    if (send) PlayerManager::RequestRPCShoot(_realtimePlayerID, _shotCount, type, shotdata, playerdata, attackPower);
    else RPCShoot(_realtimePlayerID, _shotCount, type, shotdata, playerdata, attackPower);
}

void Player::OnPushFireButton()
{
    eState s = _state.CurrentState();
    if ((s != eState::Wait && s != eState::Move && s != eState::Attack) || _isOnSafetyZone ||
        _currentAttackCount->Value() <= 0) {
        SoundManager::PlaySE(SE::ButtonNG);
        return;
    }
    Shoot(eShotType::Normal, ShotOrigin(), GetCalcAttackPower(), _nearPlayerLength <= t_suitableSyncLength);
    _currentAttackCount->SetValue(_currentAttackCount->Value() - 1);
    AddShotCount();
}

void Player::OnPushExFireButton()
{
    eState s = _state.CurrentState();
    if (s != eState::Wait && s != eState::Move && s != eState::Attack) {
        SoundManager::PlaySE(SE::ButtonNG);
        return;
    }
    if (_items.ExItem() == eItemType::None) return;
    if (_isOnSafetyZone || _currentExAttackCount->Value() <= 0) {
        SoundManager::PlaySE(SE::ButtonNG);
        return;
    }
    Vector3 origin = ShotOrigin();
    Vector3 side = GetTransform()->Right() * 0.5f;
    switch (_items.ExItem()) {
    case eItemType::ExAttackRocket: Shoot(eShotType::Rocket, origin, GetCalcAttackPower(), true); break;
    case eItemType::ExAttackTwinRocket:
        Shoot(eShotType::TwinRocket, origin + side, GetCalcAttackPower(), true);
        Shoot(eShotType::TwinRocket, origin - side, GetCalcAttackPower(), true);
        break;
    case eItemType::ExAttackTripleRocket:
        Shoot(eShotType::TripleRocket, origin, GetCalcAttackPower(), true);
        Shoot(eShotType::TripleRocket, origin + side, GetCalcAttackPower(), true);
        Shoot(eShotType::TripleRocket, origin - side, GetCalcAttackPower(), true);
        break;
    case eItemType::ExAttackLaser: Shoot(eShotType::Laser, origin, GetCalcAttackPower(), true); break;
    case eItemType::ExAttackMine: Shoot(eShotType::Mine, origin, GetCalcAttackPower(), true); break;
    case eItemType::ExAttackBomb: Shoot(eShotType::Bomb, origin, GetCalcAttackPower(), true); break;
    default: return;  // a stat item is never held as a weapon
    }
    _currentExAttackCount->SetValue(_currentExAttackCount->Value() - 1);
    AddShotCount();
}

void Player::RPCShoot(int16_t shotOwnerRealtimePlayerID, int16_t shotID, int16_t shotType, int64_t shotdata,
                      int64_t playerdata, int16_t attackPower)
{
    if (IsDead()) return;
    RPCUpdateTransform(playerdata);
    _paramSerializer.Serialize(static_cast<uint64_t>(shotdata));
    Vector3 start = _paramSerializer.GetPos();
    Vector3 direction = Common::GetVectorFromRadAngle(_paramSerializer.GetAngle() * 0.017453292f);
    ChangeState(eState::Attack);
    auto type = static_cast<eShotType>(shotType);
    ShotManager::SetShot(shotOwnerRealtimePlayerID, shotID, type, start, direction, attackPower);
    switch (type) {
    case eShotType::Rocket:
    case eShotType::TwinRocket:
    case eShotType::TripleRocket:
        PlaySEConsiderCameraDistance(SE::RocketShot);
        IngameCamera::SetCameraShake(0.3f, 0.3f, 20, start);
        break;
    case eShotType::Laser: PlaySEConsiderCameraDistance(SE::LaserShot); break;
    case eShotType::Mine: PlaySEConsiderCameraDistance(SE::MineSet); break;
    default: PlaySEConsiderCameraDistance(SE::NekoShot); break;
    }
    EffectManager::SetEffect(EffectManager::eEffectType::Shot, start);
}

// --- physics step ---

void Player::UpdatePosition()
{
    _position.y += _moveY;
    Transform* t = GetTransform();
    if (!_isPlayable) {
        if (!Vector3::Approximately(t->Position(), _position)) t->SetPosition(_position);
        _oldPosition = _position;
        return;
    }
    Rigidbody* rb = _rigidbody.Get();
    if (!Vector3::Approximately(_position, _oldPosition)) {
        if (CharacterController* cc = _characterController.Get()) {
            // A disabled controller (a dead tank) does not move, and the tank stays put.
            cc->Move(_position - _oldPosition);
            _position = t->Position();
        } else if (rb) {
            float dt = Time::FixedDeltaTime();
            Vector3 v = _position - _oldPosition;
            rb->SetVelocity(dt != 0 ? v / dt : v);
            _position = t->Position();
        } else {
            t->SetPosition(_position);
        }
        _oldPosition = _position;
        if (std::abs(Time::GameTime() - _lastSendRPCTransformTime) >= _sendRPCTransformInterval->Value()) SyncTransForm();
    } else if (rb && !(rb->velocity() == Vector3::Zero())) {
        rb->SetVelocity(Vector3::Zero());
    }
}

void Player::UpdateRotation()
{
    if (_isPlayable) return IngameObject::UpdateRotation();
    Vector3 r{0, _angleY, 0};
    if (Vector3::Approximately(_currentEulerAngle, r)) return;
    Transform* t = GetTransform();
    if (std::abs(_currentEulerAngle.y - _angleY) <= 180) {
        _currentEulerAngle = _currentEulerAngle * 0.6f + r * 0.4f;
        if ((_currentEulerAngle - r).SqrMagnitude() < 1) _currentEulerAngle = r;
    } else {
        _currentEulerAngle = r;
    }
    t->SetEulerAngles(_currentEulerAngle);
}

}  // namespace game
