// The replica half of the tank, and how the owner decides when to send its transform.
#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundManager.h"
#include "engine/ui/Text.h"
#include "game/battle/GameDef.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/PlayerRating.h"
#include "game/battle/ReplicaFollow.h"

namespace game {

using SE = SoundManager::SE_Type;

void Player::UpdateRPCInterval()
{
    _sendRPCTransformInterval->SetValue(ReplicaFollow::SendInterval(t_defaultSendRPCTransformInterval, bool(_nearPlayer),
                                                                    _nearPlayerLength, t_fullSyncLength,
                                                                    t_suitableSyncLength));
}

void Player::SyncTransForm()
{
    if (!_isPlayable) return;
    PlayerManager::RequestRPCUpdateTransform(_realtimePlayerID, GetLongTransformData());
    // Stamped at every send made through here.
    _lastSendRPCTransformTime = Time::GameTime();
}

// The serializer is a member that RPCJoinSync and RPCChangeState also use for unpacking. Each
// Serialize call replaces its contents, so the result has to be read straight afterwards.
int64_t Player::GetLongTransformData()
{
    _paramSerializer.Serialize(_position, _angleY);
    return _paramSerializer.GetData();
}

void Player::UpdateOtherPlayer()
{
    Player* me = InGameObjectManager::GetMyPlayer();
    if (me) _toMyPlayerSqrLength = (GetTransform()->Position() - me->GetTransform()->Position()).SqrMagnitude();
    switch (_life.State().CurrentState()) {
    case eState::Wait: UpdateWaitStateOther(); break;
    case eState::Move: UpdateMoveStateOther(); break;
    case eState::Jump: UpdateJumpStateOther(); break;
    case eState::Attack: UpdateAttackStateOther(); break;
    case eState::Dead: UpdateDeadStateOther(); break;
    }
    UpdateChatBalloon();
    UpdateHP();
    UpdateHPGauge();
    UpdatePlayerUI();
    UpdateOtherPlayerCollision();
    UpdateOtherPlayerParticle();
}

void Player::UpdateWaitStateOther()
{
    if (_life.State().CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimWait, false);
        _life.State().NextStep();
    }
    if (UpdateMoveOtherPlayer()) {
        ChangeAnimation(t_playerAnimMove, false);
        SetMoveParticle(true);
        SetMoveTurboParticle(_isTurbo);
    } else {
        SetMoveParticle(false);
        SetMoveTurboParticle(false);
        ChangeAnimation(t_playerAnimWait, false);
    }
}

void Player::UpdateMoveStateOther()
{
    if (_life.State().CurrentStep() == 0) ChangeState(eState::Wait);
}

void Player::UpdateJumpStateOther()
{
    UpdateMoveOtherPlayerJump();
    if (_life.State().CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimJump, false);
        PlaySEConsiderCameraDistance(SE::NekoJump);
        _jumpStateMoveY = t_jumpPower->Value() * 1.35f;
        _jumpStatePositionY = _position.y;
        _life.State().NextStep();
    }
    _jumpStatePositionY += _jumpStateMoveY;
    _jumpStateMoveY -= t_gravity * Time::DeltaTime();
    _position.y = _jumpStatePositionY;
    float fall = _position.y - _oldPosition.y;
    if (fall < 0) {
        RaycastHit hit;
        Vector3 origin = GetTransform()->Position() + Vector3{0, 1, 0};
        if (Physics::SphereCast(origin, 0.2f, {0, -1, 0}, hit, fall + 1, GameDef::GetGroundTreatedLayerMask())) {
            _position.y = _syncTargetPosition.y;
            ChangeState(eState::Wait);
        }
    }
}

void Player::UpdateAttackStateOther()
{
    if (UpdateMoveOtherPlayer()) {
        _position = _position * 0.9f + _syncTargetPosition * 0.1f;
        _angleY = _syncTargetAngleY;
    }
    if (_life.State().CurrentStep() == 0) {
        ChangeAnimation(t_playerAnimAttack, true);
        _life.State().NextStep();
        return;
    }
    _life.State().UpdateStepTimer(-1);
    if (_life.State().StepTimer() > t_attackTime->Value()) ChangeState(eState::Wait);
}

void Player::UpdateDeadStateOther() { UpdateDeadState(); }

bool Player::UpdateMoveOtherPlayer()
{
    return TakeFollowStep(ReplicaFollow::Walk(_position, _lastMoveVecOtherPlayer, _syncTargetPosition, ReplicaSpeed(),
                                              Time::DeltaTime()));
}

bool Player::UpdateMoveOtherPlayerJump()
{
    return TakeFollowStep(ReplicaFollow::Jump(_position, _syncTargetPosition, ReplicaSpeed(), Time::DeltaTime()));
}

float Player::ReplicaSpeed() const { return _moveSpeed * (_isTurbo ? t_turboSpeedRate->Value() : 1); }

bool Player::TakeFollowStep(const ReplicaFollow::Step& step)
{
    if (step.takeTargetAngle) _angleY = _syncTargetAngleY;
    if (step.turnAlong) RotateFromVec(*step.turnAlong);
    return step.moved;
}

void Player::UpdateOtherPlayerCollision()
{
    GameObject* c = _collisionParent.Get();
    if (!c) return;
    // Squared distance, so 25 means 5 units. Collision is needed only for tanks close to the local
    // one.
    bool near = _toMyPlayerSqrLength <= 25;
    if (c->ActiveSelf() != near) c->SetActive(near);
}

void Player::UpdateOtherPlayerParticle()
{
    ParticleSystem* move = _moveParticle.Get();
    ParticleSystem* turbo = _moveTurboParticle.Get();
    if (!move || !turbo) return;
    // 80 units, squared. SetActive is called only when the answer changes.
    bool near = _toMyPlayerSqrLength <= 6400;
    if (move->GetGameObject()->ActiveSelf() != near) move->GetGameObject()->SetActive(near);
    if (turbo->GetGameObject()->ActiveSelf() != near) turbo->GetGameObject()->SetActive(near);
}

void Player::RPCJoinSync(int64_t data, int16_t rate, int16_t maxHP, int16_t hp, uint32_t wincount, uint32_t losecount,
                         float lifeChargeRate, float moveSpeed, int16_t killCount, bool isOnSafety)
{
    _paramSerializer.Serialize(static_cast<uint64_t>(data));
    Vector3 pos = _paramSerializer.GetPos();
    float angle = _paramSerializer.GetAngle();
    _position = _oldPosition = _syncTargetPosition = _lastSyncPosition = pos;
    GetTransform()->SetPosition(pos);
    _angleY = _oldAngleY = _syncTargetAngleY = angle;
    _currentEulerAngle = {0, angle, 0};
    GetTransform()->SetEulerAngles(_currentEulerAngle);
    _isOnSafetyZone = isOnSafety;
    if (_rating->Record()) {
        _rating->Record()->rate = rate;
        _rating->Record()->wincount = wincount;
        _rating->Record()->losecount = losecount;
        _rating->SetSentRate(rate);
    }
    _baseParam.HP->SetValue(hp);
    _baseParam.MaxHP->SetValue(maxHP);
    _life.ChargeRate().SetValue(lifeChargeRate);
    _moveSpeed = moveSpeed;
    _rating->SetKillCount(killCount);
}

void Player::RPCChangeState(int16_t stateID, int64_t data)
{
    ChangeState(static_cast<eState>(stateID));
    _paramSerializer.Serialize(static_cast<uint64_t>(data));
    _position = _paramSerializer.GetPos();
    _angleY = _oldAngleY = _paramSerializer.GetAngle();
    GetTransform()->SetEulerAngles({0, _angleY, 0});
}

void Player::RPCJump()
{
    // A jump message that arrives after death must not bring the tank out of the Dead state.
    if (!IsDead()) ChangeState(eState::Jump);
}

void Player::RPCJumpEnd(int64_t param)
{
    if (IsDead()) return;
    ChangeState(eState::Wait);
    RPCUpdateTransform(param);
    // Height is taken over at once, whereas x and z are left to the usual movement towards the
    // target.
    _position.y = _syncTargetPosition.y;
}

void Player::ShowChatBalloon(const std::string& text)
{
    GameObject* balloon = _chatBalloon.Get();
    engine::Text* label = _textChatBalloon.Get();
    if (!balloon || !label) return;
    label->text = text;
    balloon->SetActive(true);
    // Showing a new text while the balloon is up restarts its time.
    _chatBalloonTimer = t_showChatBalloonTime;
}

void Player::UpdateChatBalloon()
{
    GameObject* balloon = _chatBalloon.Get();
    // The timer runs only while the balloon is visible.
    if (!balloon || !balloon->ActiveSelf()) return;
    _chatBalloonTimer -= Time::DeltaTime();
    if (_chatBalloonTimer < 0) {
        if (engine::Text* label = _textChatBalloon.Get()) label->text.clear();
        balloon->SetActive(false);
    }
}

}  // namespace game
