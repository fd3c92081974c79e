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
#include "game/battle/PlayerCharacter.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/PlayerItems.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/PlayerRating.h"
#include "game/battle/ShotManager.h"
#include "game/battle/SpawnPoint.h"
#include "game/foundation/Common.h"
#include "game/hud/EffectManager.h"
#include "game/hud/Gauge.h"
#include "game/hud/InGameUI.h"
#include "game/hud/PlayerUI.h"
#include "game/ui/RankBadge.h"
#include "game/audio/SoundManager.h"
#include "game/web/UserDataManager.h"

namespace game {

using SE = SoundManager::SE_Type;

// Starting values shared by all players; Awake and InitParam copy most of them into per-player
// values that can then change. Being thread_local, each thread builds its own set.
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_playerDefaultMoveSpeed = SecureValues::Float(4);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_turboSpeedRate = SecureValues::Float(2);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_jumpPower = SecureValues::Float(0.3f);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_attackTime = SecureValues::Float(0.26f);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultHP = SecureValues::Int(1000);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultAttackPower = SecureValues::Int(1000);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultMaxAttackCount = SecureValues::Int(4);
// Time to regain one normal shot at a charge rate of 1; a rate of 2 would halve it to 1.5.
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_attackCountUpTime = SecureValues::Float(3);
thread_local const std::unique_ptr<ISecureValue<int32_t>> Player::t_defaultMaxExAttackCount = SecureValues::Int(1);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_exAttackCountUpTime = SecureValues::Float(20);
thread_local const std::unique_ptr<ISecureValue<float>> Player::t_defaultTurboTime = SecureValues::Float(5);

Player::Player()
    : _rating(std::make_unique<PlayerRating>()),
      _items(std::make_unique<PlayerItems>()),
      _stocks(std::make_unique<PlayerControl::Stocks>())
{
}
Player::~Player() = default;

void Player::Awake()
{
    _stocks->Reset(t_defaultAttackPower->Value(), t_defaultMaxAttackCount->Value(), t_defaultMaxExAttackCount->Value(),
                   t_defaultTurboTime->Value());
    _life.ResetCharge();
    _rating->SetSentRate(0);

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
        if (auto record = UserDataManager::GetCurrentUserData()) _rating->UseRecord(record);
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
    // Cleared only if this object is still the registered one, so a late destroy cannot remove a
    // player that has since taken its place.
    if (InGameObjectManager::GetMyPlayer() == this) InGameObjectManager::SetMyPlayer(nullptr);
}

void Player::Update()
{
    IngameObject::Update();
    if (_isPlayable) UpdateMinePlayer();
    else UpdateOtherPlayer();
}

// --- accessors ---

const std::shared_ptr<UserData>& Player::GetUserData() const { return _rating->Record(); }
int Player::GetKillCount() const { return _rating->KillCount(); }
Player::eItemType Player::GetCurrentExItem() const { return _items->ExItem(); }
int Player::GetAttackCount() const { return _stocks->attackCount->Value(); }
int Player::GetExAttackCount() const { return _stocks->exAttackCount->Value(); }
float Player::GetTurboTime() const { return _stocks->turboTime->Value(); }
int Player::GetAttackPower() const { return _stocks->attackPower->Value(); }
int Player::GetMaxAttackCount() const { return _stocks->maxAttackCount->Value(); }
float Player::GetAttackChargeRate() const { return _stocks->attackChargeRate->Value(); }
float Player::GetMaxTurboTime() const { return _stocks->maxTurboTime->Value(); }
float Player::GetTurboChargeRate() const { return _stocks->turboChargeRate->Value(); }

std::string Player::GetPlayerName() const { return _rating->Record() ? _rating->Record()->nickname : ""; }
std::string Player::GetPlayerLoginID() const { return _rating->Record() ? _rating->Record()->player_id : ""; }
int16_t Player::GetPlayerRate() const { return _rating->Record() ? _rating->Record()->rate : UserDataManager::t_defaultRate; }
uint32_t Player::GetKill() const { return _rating->Record() ? _rating->Record()->wincount : 0; }
uint32_t Player::GetDead() const { return _rating->Record() ? _rating->Record()->losecount : 0; }
std::string Player::GetPlayerNameAndLoginID() const { return GetPlayerName() + "@" + GetPlayerLoginID(); }

// --- set-up by the registry ---

void Player::SetCharacter(PlayerCharacter::eCharacterType type)
{
    GameObject* parent = _characterParent.Get();
    if (_characterPrefab.empty() || !parent) return;
    _charaType = type;
    if (_rating->Record()) _rating->Record()->chara_type = static_cast<int16_t>(type);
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
    _stocks->Reset(t_defaultAttackPower->Value(), t_defaultMaxAttackCount->Value(), t_defaultMaxExAttackCount->Value(),
                   t_defaultTurboTime->Value());
    _life.ChargeRate().SetValue(1);
    _moveSpeed = t_playerDefaultMoveSpeed->Value();
    _lastMoveVecOtherPlayer = Vector3::Zero();
    _items->Clear();
    _rating->SetKillCount(0);
}

void Player::ResizeHUDGauge()
{
    if (Gauge* g = _HPGaugeRight.Get()) {
        float max = static_cast<float>(_baseParam.MaxHP->Value());
        // Gauge length grows with maximum health: 1000 gives 400 for the bar and 416 for the first
        // length, which is 16 longer.
        g->SetGaugeLength(max * 0.4f + 16, max * 0.4f);
    }
}

void Player::UpdateMinePlayer()
{
    _nearPlayer = InGameObjectManager::GetNearPlayer(this, _nearPlayerLength);
    switch (_life.State().CurrentState()) {
    case eState::Wait: UpdateWaitStateMine(); break;
    case eState::Move: UpdateMoveStateMine(); break;
    case eState::Jump: UpdateJumpStateMine(); break;
    case eState::Attack: UpdateAttackStateMine(); break;
    case eState::Dead: UpdateDeadStateMine(); break;
    }
    _life.ForgetOldAttacker(Time::GameTime());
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
    if (_life.State().CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimWait, true);
        _life.State().NextStep();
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
    if (_life.State().CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimMove, true);
        _life.State().NextStep();
    }
    MoveFromInput();
    if (MainGameInput::GetMoveVec() == Vector3::Zero()) {
        ChangeState(eState::Wait);
        SyncTransForm();
    }
}

void Player::UpdateJumpStateMine()
{
    if (_life.State().CurrentStep() == 0) {
        MoveFromInput();
        ChangeAnimation(t_playerAnimJump, true);
        PlaySEConsiderCameraDistance(SE::NekoJump);
        SetJump(t_jumpPower->Value());
        _life.State().NextStep();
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
    if (_life.State().CurrentStep() == 0) {
        MoveFromInput();
        ChangeAnimation(t_playerAnimAttack, true);
        _moveSoundTimer = 0;
        SetMoveParticle(false);
        SetMoveTurboParticle(false);
        _life.State().NextStep();
        return;
    }
    _life.State().UpdateStepTimer(-1);
    if (_life.State().StepTimer() > t_attackTime->Value()) ChangeState(eState::Wait);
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
    // Repeats the sound while moving, about every 0.3, and picks the turbo sound by the state at
    // that moment.
    if (_moveSoundTimer >= 0.3f) {
        PlaySEConsiderCameraDistance(isTurbo ? SE::MoveTurbo : SE::Move);
        _moveSoundTimer = 0;
    }
}

void Player::SetMoveParticle(bool active)
{
    ParticleSystem* ps = _moveParticle.Get();
    // Doing nothing when the state already matches lets this be called every frame without
    // restarting the effect.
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

void Player::PlaySEConsiderCameraDistance(SoundEffect seType) const
{
    IngameCamera::PlaySEConsiderCameraDistance(seType, GetTransform()->Position());
}

void Player::SetEnablePlayerObjectAll(bool active)
{
    if (GameObject* o = _objectsParent.Get()) o->SetActive(active);
    // The controller goes off together with the visuals, and UpdatePosition then leaves a disabled
    // tank where it is.
    if (CharacterController* cc = _characterController.Get()) cc->SetEnabled(active);
}

void Player::UpdateMinePlayerStates()
{
    if (_stocks->Run(t_attackCountUpTime->Value(), t_exAttackCountUpTime->Value(), _isTurbo, Time::DeltaTime())) {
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
        stockGauge(_stocks->attackCount->Value(), _stocks->maxAttackCount->Value(), _stocks->attackTimer->Value(),
                   t_attackCountUpTime->Value(), &MainGameInput::SetAttackGaugeParam);
        stockGauge(_stocks->exAttackCount->Value(), _stocks->maxExAttackCount->Value(), _stocks->exAttackTimer->Value(),
                   t_exAttackCountUpTime->Value(), &MainGameInput::SetExAttackGaugeParam);
        MainGameInput::SetShowExAttackButton(_items->ExItem() != eItemType::None);
        MainGameInput::SetTurboGaugeParam(_stocks->turboTime->Value(), _stocks->maxTurboTime->Value());
        MainGameInput::SetAttackCountParam(_stocks->attackCount->Value());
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
    eState s = _life.State().CurrentState();
    if (s != eState::Wait && s != eState::Move) return;
    ChangeState(eState::Jump);
    if (_nearPlayerLength <= t_suitableSyncLength) PlayerManager::RequestRPCJump(_realtimePlayerID);
}

void Player::OnPushTurboButton()
{
    eState s = _life.State().CurrentState();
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
    // Without a muzzle object, shots start from the tank's own position.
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
    if (send) PlayerManager::RequestRPCShoot(_realtimePlayerID, _life.ShotCount(), type, shotdata, playerdata, attackPower);
    else RPCShoot(_realtimePlayerID, _life.ShotCount(), type, shotdata, playerdata, attackPower);
}

void Player::OnPushFireButton()
{
    eState s = _life.State().CurrentState();
    if ((s != eState::Wait && s != eState::Move && s != eState::Attack) || _isOnSafetyZone ||
        _stocks->attackCount->Value() <= 0) {
        SoundManager::PlaySE(SE::ButtonNG);
        return;
    }
    Shoot(eShotType::Normal, ShotOrigin(), GetCalcAttackPower(), _nearPlayerLength <= t_suitableSyncLength);
    _stocks->attackCount->SetValue(_stocks->attackCount->Value() - 1);
    AddShotCount();
}

void Player::OnPushExFireButton()
{
    eState s = _life.State().CurrentState();
    if (s != eState::Wait && s != eState::Move && s != eState::Attack) {
        SoundManager::PlaySE(SE::ButtonNG);
        return;
    }
    if (_items->ExItem() == eItemType::None) return;
    if (_isOnSafetyZone || _stocks->exAttackCount->Value() <= 0) {
        SoundManager::PlaySE(SE::ButtonNG);
        return;
    }
    Vector3 origin = ShotOrigin();
    Vector3 side = GetTransform()->Right() * 0.5f;
    switch (_items->ExItem()) {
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
    _stocks->exAttackCount->SetValue(_stocks->exAttackCount->Value() - 1);
    AddShotCount();
}

void Player::RPCShoot(int16_t shotOwnerRealtimePlayerID, int16_t shotID, int16_t shotType, int64_t shotdata,
                      int64_t playerdata, int16_t attackPower)
{
    // A shot that arrives after its owner has died is dropped before it can move the tank or
    // change its state.
    if (IsDead()) return;
    // The tank is first brought to the place it fired from, then the shot's own start and angle
    // are unpacked.
    RPCUpdateTransform(playerdata);
    _paramSerializer.Serialize(static_cast<uint64_t>(shotdata));
    Vector3 start = _paramSerializer.GetPos();
    // The angle is stored in degrees and the factor is pi / 180, so 90 becomes about 1.5708
    // radians.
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
    // Normal shots and bombs both end up here.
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
        // A remote tank is placed directly, with no collision test of its own.
        if (!Vector3::Approximately(t->Position(), _position)) t->SetPosition(_position);
        _oldPosition = _position;
        return;
    }
    Rigidbody* rb = _rigidbody.Get();
    if (!Vector3::Approximately(_position, _oldPosition)) {
        if (CharacterController* cc = _characterController.Get()) {
            // A disabled controller (a dead tank) does not move, and the tank stays put.
            cc->Move(_position - _oldPosition);
            // Read back because a wall or slope can shorten the move. Keeping the wanted position
            // instead would let _position drift into the obstacle.
            _position = t->Position();
        } else if (rb) {
            float dt = Time::FixedDeltaTime();
            Vector3 v = _position - _oldPosition;
            // Turns the distance for this step into a velocity: 0.08 over a step of 0.02 gives 4.
            rb->SetVelocity(dt != 0 ? v / dt : v);
            _position = t->Position();
        } else {
            t->SetPosition(_position);
        }
        // The next step measures its move from here, so it has to hold the position actually
        // reached.
        _oldPosition = _position;
        if (std::abs(Time::GameTime() - _lastSendRPCTransformTime) >= _sendRPCTransformInterval->Value()) SyncTransForm();
    } else if (rb && !(rb->velocity() == Vector3::Zero())) {
        // A body keeps its last velocity, so it must be stopped when no movement is wanted or the
        // tank would slide on.
        rb->SetVelocity(Vector3::Zero());
    }
}

void Player::UpdateRotation()
{
    if (_isPlayable) return IngameObject::UpdateRotation();
    Vector3 r{0, _angleY, 0};
    if (Vector3::Approximately(_currentEulerAngle, r)) return;
    Transform* t = GetTransform();
    // A gap above 180 means the angle has wrapped, so it is set at once. Going from 350 to 10, a
    // blend would give 214 and swing the tank the long way round.
    if (std::abs(_currentEulerAngle.y - _angleY) <= 180) {
        // Covers 40% of the gap each step: from 0 towards 90 it goes 36, 57.6, 70.56. Once less
        // than 1 degree is left it takes the exact angle, which lets the early return above stop
        // the work.
        _currentEulerAngle = _currentEulerAngle * 0.6f + r * 0.4f;
        if ((_currentEulerAngle - r).SqrMagnitude() < 1) _currentEulerAngle = r;
    } else {
        _currentEulerAngle = r;
    }
    t->SetEulerAngles(_currentEulerAngle);
}

}  // namespace game
