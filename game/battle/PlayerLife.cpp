// Hit points and their recharge, damage, the safe zone, death, respawn, shot numbers,
// counts and rating. Life is decided on the owner's device, which tells everyone.
#include <algorithm>
#include <limits>

#include "engine/core/Random.h"
#include "game/battle/GameManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/ItemManager.h"
#include "game/foundation/RoomPlace.h"
#include "game/hud/IngameRanking.h"
#include "game/ui/PopupManager.h"
#include "game/hud/EffectManager.h"
#include "game/hud/IngameNotification.h"
#include "game/hud/NumEffectManager.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundManager.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/PlayerItems.h"
#include "game/battle/PlayerRating.h"
#include "game/battle/ShotManager.h"
#include "common/Rating.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/SpawnPoint.h"
#include "game/hud/Gauge.h"
#include "game/web/NetworkManager.h"

namespace game {

using SE = SoundManager::SE_Type;

int Player::GetHP() const { return _baseParam.HP->Value(); }
int Player::GetMaxHP() const { return _baseParam.MaxHP->Value(); }

void Player::OnDamage(int16_t attackerRealtimePlayerID, int damage)
{
    if (IsDead() || !IsMine() || _isOnSafetyZone) return;
    if (Player* attacker = InGameObjectManager::GetPlayerFromRealtimePlayerID(attackerRealtimePlayerID))
        if (attacker->IsOnSafetyZone()) return;
    // A shot's power is the shooter's claim: never negative, never past the field.
    damage = std::clamp(damage, 0, int(std::numeric_limits<int16_t>::max()));
    _baseParam.SubHP(damage);
    _life.TakeHit(attackerRealtimePlayerID, _realtimePlayerID, Time::GameTime());
    PlayerManager::RequestRPCSyncHPAndDamage(_realtimePlayerID, static_cast<int16_t>(GetMaxHP()),
                                             static_cast<int16_t>(GetHP()), static_cast<int16_t>(damage));
    IngameCamera::SetCameraShake(0.1f, 0.125f, 0, GetTransform()->Position());
    if (_baseParam.IsDeadHP()) PlayerManager::RequestRPCDead(_realtimePlayerID, _life.LastAttacker());
}

void Player::RPCSyncHPAndDamage(int16_t maxHP, int16_t hp, int16_t damage)
{
    // The message carries totals, not a difference, so a copy takes the sender's figures whatever
    // it held before. The damage value feeds only the number that pops up.
    _baseParam.HP->SetValue(hp);
    _baseParam.MaxHP->SetValue(maxHP);
    NumEffectManager::Set(damage, NumEffectManager::eNumType::CommonRed, DrawNumberSprite::AnimationType::Pop,
                          GetTransform(), {0, 1, 0}, {-0.5f, 0.5f, 0.5f}, 1.5f, DrawNumberSprite::SignType::None);
    PlaySEConsiderCameraDistance(SE::Damage);
}

void Player::RPCSyncHP(int16_t maxHP, int16_t hp)
{
    _baseParam.HP->SetValue(hp);
    _baseParam.MaxHP->SetValue(maxHP);
}

void Player::UpdateHP()
{
    if (int gained = _life.RechargeHP(GetHP(), GetMaxHP(), Time::DeltaTime())) _baseParam.AddHP(gained);
}

void Player::UpdateHPGauge()
{
    float hp = static_cast<float>(GetHP()), max = static_cast<float>(GetMaxHP());
    if (Gauge* g = _HPGauge.Get()) g->SetParam(hp, max);
    if (_isPlayable)
        if (Gauge* g = _HPGaugeRight.Get()) g->SetParam(hp, max);
}

void Player::OnTriggerEnterSafety(Collider& other)
{
    IngameObject::OnTriggerEnterSafety(other);
    if (!_isPlayable) return;
    // Set at once rather than when the message is handled, because OnDamage on this device reads
    // the flag to refuse hits.
    _isOnSafetyZone = true;
    InGameScene::SetSafetyBGM();
    PlayerManager::RequestRPCSetEnableSafezone(_realtimePlayerID);
    IngameNotification::AddNotification("安全地帯に入りました。");
}

void Player::OnTriggerExitSafety(Collider& /*other*/)
{
    if (!_isPlayable) return;
    _isOnSafetyZone = false;
    InGameScene::SetGameZoneBGM();
    PlayerManager::RequestRPCSetDisableSafezone(_realtimePlayerID);
    IngameNotification::AddNotification("安全地帯から退出しました。");
}

void Player::RPCSetEnableSafezone()
{
    _isOnSafetyZone = true;
    ShotManager::DisableTargetPlayerShotAll(_realtimePlayerID);
}

void Player::RPCSetDisableSafezone() { _isOnSafetyZone = false; }

void Player::CheckFallDead()
{
    if (IsDead() || _position.y > -3) return;
    _baseParam.HP->SetValue(0);
    PlayerManager::RequestRPCDead(_realtimePlayerID, _life.LastAttacker());
}

void Player::RPCDead()
{
    if (IsDead()) return;
    if (_isPlayable) {
        InGameScene::SetGameOverMyPlayerRank(IngameRanking::GetCurrentMyRank());
        InGameScene::SetGameOverMyPlayerKill(_rating->KillCount());
        GameManager::OnMyPlayerDead();
    }
    _rating->SetKillCount(0);
    ShotManager::DisableTargetPlayerShotAll(_realtimePlayerID);
    ChangeState(eState::Dead);
}

void Player::UpdateDeadState()
{
    if (_life.State().CurrentStep() != 0) return;
    SetEnablePlayerObjectAll(false);
    SetMoveParticle(false);
    SetMoveTurboParticle(false);
    EffectManager::SetEffect(EffectManager::eEffectType::Dead, GetTransform()->Position());
    PlaySEConsiderCameraDistance(SE::DeadBomb);
    PlaySEConsiderCameraDistance(SE::DeadFuga);
    if (_isPlayable) AppearItemOfTheDead();
    _life.State().NextStep();
}

void Player::AppearItemOfTheDead()
{
    const std::vector<eItemType> kept = _items->Drops(t_maxDropItems);
    const int n = static_cast<int>(kept.size());
    float angle = n == 1 ? -1 : 0;
    for (int i = 0; i < n; ++i) {
        ItemManager::SpawnItemRequest(kept[i], _position, angle);
        angle += 360.0f / float(n);
    }
}

void Player::AddGetItemTypeToList(eItemType type) { _items->Add(type); }

int Player::GetItemCount(eItemType type) const { return _items->Count(type); }

bool Player::AtItemCap(eItemType type) const { return _items->AtCap(type); }

bool Player::ApplyStatItem(eItemType type, ISecureValue<float>& value, float step)
{
    // The cap is compared with the count before this pickup, so counting must follow applying.
    // With a cap of 3, the third pickup sees 2 and still raises the value, and the fourth sees 3
    // and is refused.
    if (AtItemCap(type)) return false;
    value.SetValue(value.Value() + step);
    return true;
}

bool Player::ApplyStatItem(eItemType type, ISecureValue<int32_t>& value, int step)
{
    if (AtItemCap(type)) return false;
    value.SetValue(value.Value() + step);
    return true;
}

bool Player::ApplyItemLifeUp()
{
    bool raised = ApplyStatItem(eItemType::LifeUp, *_baseParam.MaxHP, t_lifeUpStep);
    // The refill happens even at the cap, so a refused pickup still restores full HP while the
    // method returns false.
    _baseParam.HP->SetValue(_baseParam.MaxHP->Value());
    _baseParam.ClampHP();
    if (raised) ResizeHUDGauge();
    return raised;
}

bool Player::ApplyItemLifeChargeUp() { return ApplyStatItem(eItemType::LifeChargeUp, _life.ChargeRate(), t_lifeChargeUpStep); }

bool Player::ApplyItemMoveSpeedUp()
{
    if (AtItemCap(eItemType::MoveSpeedUp)) return false;
    // The speed is a plain float, not a masked value, so it cannot go through ApplyStatItem and
    // repeats the cap check itself.
    _moveSpeed += t_moveSpeedUpStep;
    return true;
}

bool Player::ApplyItemAttackPowerUp()
{
    return ApplyStatItem(eItemType::AttackPowerUp, *_stocks->attackPower, t_attackPowerUpStep);
}

bool Player::ApplyItemAttackCountUp() { return ApplyStatItem(eItemType::AttackCountUp, *_stocks->maxAttackCount, 1); }

bool Player::ApplyItemAttackChargeUp()
{
    return ApplyStatItem(eItemType::AttackChargeUp, *_stocks->attackChargeRate, t_attackChargeUpStep);
}

bool Player::ApplyItemTurboTimeUp() { return ApplyStatItem(eItemType::TurboTimeUp, *_stocks->maxTurboTime, t_turboTimeUpStep); }

bool Player::ApplyItemTurboChargeUp()
{
    return ApplyStatItem(eItemType::TurboChargeUp, *_stocks->turboChargeRate, t_turboChargeUpStep);
}

bool Player::ApplyItemExAttack(eItemType type)
{
    _items->SetExItem(type);
    return true;
}

int Player::MaxReachableHP()
{
    // Uses the same step and cap as ApplyItemLifeUp, so the bound follows any change to either. A
    // cap of 3 would add 450 to the default.
    return t_defaultHP->Value() + t_lifeUpStep * ItemManager::GetItemMaxEffectNum(eItemType::LifeUp);
}

int Player::MaxReachableAttackPower()
{
    return t_defaultAttackPower->Value() + t_attackPowerUpStep * ItemManager::GetItemMaxEffectNum(eItemType::AttackPowerUp);
}

float Player::MaxReachableLifeChargeRate()
{
    // The base rate is a literal 1 here, unlike the neighbouring bounds that read a tuning value,
    // so it must be kept equal to the rate a tank spawns with.
    return 1 + t_lifeChargeUpStep * float(ItemManager::GetItemMaxEffectNum(eItemType::LifeChargeUp));
}

float Player::MaxReachableMoveSpeed()
{
    return t_playerDefaultMoveSpeed->Value() + t_moveSpeedUpStep * float(ItemManager::GetItemMaxEffectNum(eItemType::MoveSpeedUp));
}

void Player::Respawn()
{
    TransformParamSerializer pack;
    pack.Serialize(SpawnPoint::ChooseForTank(this), 0);
    PlayerManager::RequestRPCRespawn(_realtimePlayerID, pack.GetData());
}

void Player::RPCRespawn(int64_t data)
{
    if (!IsDead()) return;
    if (_isPlayable) {
        IngameCamera::InitCamera();
        InGameScene::SetSafezoneFlag(true);
    }
    InitParam();
    _paramSerializer.Serialize(static_cast<uint64_t>(data));
    SetForcePosAngle(_paramSerializer.GetPos(), 0);
    if (_isPlayable) _spawnCheckLeft = t_spawnCheckTime;
    _currentEulerAngle = {0, 0, 0};
    SetEnablePlayerObjectAll(true);
    SetMoveParticle(false);
    SetMoveTurboParticle(false);
    ChangeState(eState::Wait);
}

int16_t Player::GetCalcAttackPower() const
{
    int power = _stocks->attackPower->Value();
    int low = static_cast<int>(power * 0.8);
    int roll = Random::RangeInt(low, power + 1);
    return static_cast<int16_t>(std::clamp(roll, 0, int(std::numeric_limits<int16_t>::max())));
}

void Player::AddShotCount() { _life.CountShot(); }

void Player::AddKillCount() { _rating->AddKill(); }

void Player::AddDeadCount() { _rating->AddDeath(); }

int Player::RateStep(int difference) { return common::RateStep(difference); }

void Player::AddRateByOthePlayerKill(int16_t otherPlayerRate)
{
    _rating->WinAgainst(otherPlayerRate);
    UpdatePlayerUIRate(_rating->SentRate());
    if (!_isPlayable) return;
    InGameScene::SetSafezoneFlag(false);
    ReportBattle(true);
    int limit = RoomPlace::t_roomRate;
    if (limit != -1 && limit < GetPlayerRate()) {
        PopupManager::OpenPopup("レート制限をオーバーしたため、\nルームから退出しました。", Popup::PopButtonType::OK, 0);
        InGameScene::LeaveRoomToLobby();
    }
}

void Player::SubRateByMyPlaterDead(int16_t killerPlayerRate)
{
    _rating->LoseTo(killerPlayerRate);
    UpdatePlayerUIRate(_rating->SentRate());
    if (!_isPlayable) return;
    ReportBattle(false);
}

void Player::ReportDeathWithoutKiller()
{
    // No rate or points move, but the device counted the death: so must the record.
    if (_isPlayable) ReportBattle(false);
}

void Player::ReportBattle(bool isWin)
{
    const std::shared_ptr<UserData>& record = _rating->Record();
    NetworkManager::UpdateBattle(isWin, _rating->SentRate(), static_cast<int32_t>(record ? record->player_point : 0));
}

void Player::UpdatePlayerUIRate(int16_t rate)
{
    if (const std::shared_ptr<UserData>& record = _rating->Record()) record->rate = rate;
    _rating->SetSentRate(rate);
    _isUpdateUI = true;
}

void Player::SetPlayerData(int16_t realtimePlayerID, const std::string& playerName, const std::string& loginID,
                           int16_t rate, uint32_t wincount, uint32_t losecount)
{
    _realtimePlayerID = realtimePlayerID;
    _rating->SetRecord(playerName, loginID, rate, wincount, losecount);
    _isUpdateUI = true;
}

}  // namespace game
