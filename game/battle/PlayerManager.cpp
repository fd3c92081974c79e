#include "game/battle/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "common/PropertyKeys.h"
#include "engine/core/MethodBinding.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomNetwork.h"
#include "engine/net/RoomView.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/hud/IngameNotification.h"

namespace game {

using common::CallTarget;
using engine::net::RoomNetwork;
using engine::net::RoomPlayer;
using engine::net::RoomView;

namespace {

float Bounded(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

}  // namespace

// --- senders ---

void PlayerManager::SendRPC(const char* methodName, CallTarget target, const common::ValueList& parameters)
{
    PlayerManager* self = Instance();
    if (!self) return;
    if (RoomView* view = self->_realtimeView.Get()) view->RPC(methodName, target, parameters);
}

void PlayerManager::RequestRPCUpdateTransform(int16_t id, int64_t param)
{
    SendRPC("RPCUpdateTransform", CallTarget::Others, {id, param});
}

void PlayerManager::RequestRPCChangeState(int16_t id, int16_t stateID, int64_t data)
{
    SendRPC("RPCChangeState", CallTarget::All, {id, stateID, data});
}

void PlayerManager::RequestRPCShoot(int16_t id, int16_t shotID, int16_t shotType, int64_t shotdata, int64_t playerdata,
                                    int16_t attackPower)
{
    SendRPC("RPCShoot", CallTarget::All, {id, shotID, shotType, shotdata, playerdata, attackPower});
}

void PlayerManager::RequestRPCSetEnableTurbo(int16_t id) { SendRPC("RPCSetEnableTurbo", CallTarget::All, {id}); }
void PlayerManager::RequestRPCSetDisableTurbo(int16_t id) { SendRPC("RPCSetDisableTurbo", CallTarget::All, {id}); }

void PlayerManager::RequestRPCDead(int16_t id, int16_t killerPlayerID)
{
    SendRPC("RPCDead", CallTarget::All, {id, killerPlayerID});
}

void PlayerManager::RequestRPCRespawn(int16_t id, int64_t data) { SendRPC("RPCRespawn", CallTarget::All, {id, data}); }
void PlayerManager::RequestRPCJump(int16_t id) { SendRPC("RPCJump", CallTarget::All, {id}); }
void PlayerManager::RequestRPCJumpEnd(int16_t id, int64_t param) { SendRPC("RPCJumpEnd", CallTarget::All, {id, param}); }

void PlayerManager::RequestRPCJoinSync(int16_t id, int64_t data, int16_t rate, int16_t maxHP, int16_t hp,
                                       uint32_t wincount, uint32_t losecount, float lifeChargeRate, float moveSpeed,
                                       int16_t killCount, bool isOnSafety)
{
    SendRPC("RPCJoinSync", CallTarget::All,
            {id, data, rate, maxHP, hp, static_cast<int32_t>(wincount), static_cast<int32_t>(losecount), lifeChargeRate,
             moveSpeed, killCount, isOnSafety});
}

void PlayerManager::RequestRPCSyncHP(int16_t id, int16_t maxHP, int16_t hp)
{
    SendRPC("RPCSyncHP", CallTarget::All, {id, maxHP, hp});
}

void PlayerManager::RequestRPCSyncHPAndDamage(int16_t id, int16_t maxHP, int16_t hp, int16_t damage)
{
    SendRPC("RPCSyncHPAndDamage", CallTarget::All, {id, maxHP, hp, damage});
}

void PlayerManager::RequestRPCSetEnableSafezone(int16_t id) { SendRPC("RPCSetEnableSafezone", CallTarget::All, {id}); }
void PlayerManager::RequestRPCSetDisableSafezone(int16_t id) { SendRPC("RPCSetDisableSafezone", CallTarget::All, {id}); }

// --- receivers ---

void PlayerManager::Refuse(const char* method, int16_t sender, const char* why)
{
    ++_refused;
    common::Log::Warning(std::string(method) + " from member " + std::to_string(sender) + " dropped: " + why);
}

Player* PlayerManager::Addressed(const char* method, int16_t targetRealtimePlayerID)
{
    int16_t sender = RoomView::CurrentSender();
    if (sender != targetRealtimePlayerID) {
        Refuse(method, sender, "not the tank's owner");
        return nullptr;
    }
    return InGameObjectManager::GetPlayerFromRealtimePlayerID(targetRealtimePlayerID);
}

void PlayerManager::RegisterReceivers()
{
    // Each takes exactly the table's argument types; anything else is refused unread.
    engine::RegisterTypedMethod(this, "RPCUpdateTransform", &PlayerManager::RPCUpdateTransform);
    engine::RegisterTypedMethod(this, "RPCChangeState", &PlayerManager::RPCChangeState);
    engine::RegisterTypedMethod(this, "RPCShoot", &PlayerManager::RPCShoot);
    engine::RegisterTypedMethod(this, "RPCSetEnableTurbo", &PlayerManager::RPCSetEnableTurbo);
    engine::RegisterTypedMethod(this, "RPCSetDisableTurbo", &PlayerManager::RPCSetDisableTurbo);
    engine::RegisterTypedMethod(this, "RPCDead", &PlayerManager::RPCDead);
    engine::RegisterTypedMethod(this, "RPCRespawn", &PlayerManager::RPCRespawn);
    engine::RegisterTypedMethod(this, "RPCJump", &PlayerManager::RPCJump);
    engine::RegisterTypedMethod(this, "RPCJumpEnd", &PlayerManager::RPCJumpEnd);
    engine::RegisterTypedMethod(this, "RPCJoinSync", &PlayerManager::RPCJoinSync);
    engine::RegisterTypedMethod(this, "RPCSyncHP", &PlayerManager::RPCSyncHP);
    engine::RegisterTypedMethod(this, "RPCSyncHPAndDamage", &PlayerManager::RPCSyncHPAndDamage);
    engine::RegisterTypedMethod(this, "RPCSetEnableSafezone", &PlayerManager::RPCSetEnableSafezone);
    engine::RegisterTypedMethod(this, "RPCSetDisableSafezone", &PlayerManager::RPCSetDisableSafezone);
}

void PlayerManager::RPCUpdateTransform(int16_t id, int64_t param)
{
    if (Player* p = Addressed("RPCUpdateTransform", id)) p->RPCUpdateTransform(param);
}

void PlayerManager::RPCChangeState(int16_t id, int16_t stateID, int64_t data)
{
    Player* p = Addressed("RPCChangeState", id);
    if (!p) return;
    if (stateID < 0 || stateID > static_cast<int16_t>(Player::eState::Dead))
        return Refuse("RPCChangeState", id, "no such state");
    p->RPCChangeState(stateID, data);
}

void PlayerManager::RPCShoot(int16_t id, int16_t shotID, int16_t shotType, int64_t shotdata, int64_t playerdata,
                             int16_t attackPower)
{
    Player* p = Addressed("RPCShoot", id);
    if (!p) return;
    if (shotID < 0 || shotID > Player::t_maxShotCount || shotType < 0 || !ShotManager::IsValidType(shotType))
        return Refuse("RPCShoot", id, "shot number or type out of range");
    // The addressed tank owns the shot, whoever sent the message.
    p->RPCShoot(id, shotID, shotType, shotdata, playerdata, static_cast<int16_t>(std::clamp<int>(attackPower, 0, Player::MaxReachableAttackPower())));
}

void PlayerManager::RPCSetEnableTurbo(int16_t id)
{
    if (Player* p = Addressed("RPCSetEnableTurbo", id)) p->RPCSetEnableTurbo();
}

void PlayerManager::RPCSetDisableTurbo(int16_t id)
{
    if (Player* p = Addressed("RPCSetDisableTurbo", id)) p->RPCSetDisableTurbo();
}

void PlayerManager::RPCDead(int16_t id, int16_t killerPlayerID)
{
    if (Addressed("RPCDead", id)) OnDead(id, killerPlayerID);
}

void PlayerManager::RPCRespawn(int16_t id, int64_t data)
{
    if (Player* p = Addressed("RPCRespawn", id)) p->RPCRespawn(data);
}

void PlayerManager::RPCJump(int16_t id)
{
    if (Player* p = Addressed("RPCJump", id)) p->RPCJump();
}

void PlayerManager::RPCJumpEnd(int16_t id, int64_t param)
{
    if (Player* p = Addressed("RPCJumpEnd", id)) p->RPCJumpEnd(param);
}

void PlayerManager::RPCJoinSync(int16_t id, int64_t data, int16_t rate, int16_t maxHP, int16_t hp, int32_t wincount,
                                int32_t losecount, float lifeChargeRate, float moveSpeed, int16_t killCount,
                                bool isOnSafety)
{
    Player* p = Addressed("RPCJoinSync", id);
    if (!p) return;
    p->RPCJoinSync(data, std::max<int16_t>(rate, 0), static_cast<int16_t>(std::clamp<int>(maxHP, 1, Player::MaxReachableHP())),
                   static_cast<int16_t>(std::clamp<int>(hp, 0, Player::MaxReachableHP())), static_cast<uint32_t>(wincount),
                   static_cast<uint32_t>(losecount), Bounded(lifeChargeRate, 0, Player::MaxReachableLifeChargeRate()),
                   Bounded(moveSpeed, 0, Player::MaxReachableMoveSpeed()), std::max<int16_t>(killCount, 0), isOnSafety);
}

void PlayerManager::RPCSyncHP(int16_t id, int16_t maxHP, int16_t hp)
{
    Player* p = Addressed("RPCSyncHP", id);
    if (!p) return;
    int max = std::clamp<int>(maxHP, 1, Player::MaxReachableHP());
    p->RPCSyncHP(static_cast<int16_t>(max), static_cast<int16_t>(std::clamp<int>(hp, 0, max)));
}

void PlayerManager::RPCSyncHPAndDamage(int16_t id, int16_t maxHP, int16_t hp, int16_t damage)
{
    Player* p = Addressed("RPCSyncHPAndDamage", id);
    if (!p) return;
    int max = std::clamp<int>(maxHP, 1, Player::MaxReachableHP());
    p->RPCSyncHPAndDamage(static_cast<int16_t>(max), static_cast<int16_t>(std::clamp<int>(hp, 0, max)),
                          std::max<int16_t>(damage, 0));
}

void PlayerManager::RPCSetEnableSafezone(int16_t id)
{
    if (Player* p = Addressed("RPCSetEnableSafezone", id)) p->RPCSetEnableSafezone();
}

void PlayerManager::RPCSetDisableSafezone(int16_t id)
{
    if (Player* p = Addressed("RPCSetDisableSafezone", id)) p->RPCSetDisableSafezone();
}

// --- the tanks of the room ---

void PlayerManager::Awake()
{
    SingletonMonoBehaviour<PlayerManager>::Awake();
    if (IsDestroyPending()) return;
    RegisterReceivers();
    if (!_realtimeView) _realtimeView = GetComponent<RoomView>();
    RoomNetwork::Client().AddListener(this);
    _listening = true;
}

void PlayerManager::OnDestroy()
{
    if (_listening) RoomNetwork::Client().RemoveListener(this);
    _listening = false;
}

void PlayerManager::Start()
{
    auto members = RoomNetwork::Client().Players();
    for (const RoomPlayer& member : members) CreatePlayerFromRealtimePlayer(member);
}

Player* PlayerManager::CreatePlayerFromRealtimePlayer(const RoomPlayer& member)
{
    using namespace common::property;
    const auto* name = common::FindProperty(member.properties, kPlayerName);
    const auto* login = common::FindProperty(member.properties, kPlayerLoginId);
    const auto* rate = common::FindProperty(member.properties, kPlayerRate);
    const auto* win = common::FindProperty(member.properties, kPlayerWins);
    const auto* lose = common::FindProperty(member.properties, kPlayerLosses);
    const auto* chara = common::FindProperty(member.properties, kPlayerCharacter);
    if (!name || !login || !rate || !win || !lose || !chara) {
        common::Log::Warning("member " + std::to_string(member.number) + " has no complete player data: no tank");
        return nullptr;
    }
    GameObject* go = ObjectTemplates::Instantiate(_playerPrefab);
    Player* player = go ? go->GetComponent<Player>() : nullptr;
    if (!player) {
        if (go) Object::Destroy(go);
        return nullptr;
    }
    InGameObjectManager::AddPlayer(player);
    player->SetPlayerData(member.number, *name, *login, *rate, static_cast<uint32_t>(*win), static_cast<uint32_t>(*lose));
    // An unknown cat would leave the tank without a body; it drives the first one instead.
    auto type = static_cast<PlayerCharacter::eCharacterType>(*chara);
    if (!PlayerCharacter::GetCharacterInfo(type)) type = PlayerCharacter::eCharacterType::SenshaSironeko;
    player->SetCharacter(type);
    player->SetBadgeType(static_cast<uint32_t>(*win), *rate);
    int16_t local = RoomNetwork::Client().LocalNumber();
    if (local != -1) player->SetIsMine(member.number == local);
    return player;
}

Player* PlayerManager::GetPlayerFromRealtimePlayerID(int realtimePlayerID)
{
    return InGameObjectManager::GetPlayerFromRealtimePlayerID(realtimePlayerID);
}

void PlayerManager::OnPlayerEntered(const RoomPlayer& member)
{
    Player* created = CreatePlayerFromRealtimePlayer(member);
    if (Player* me = InGameObjectManager::GetMyPlayer())
        RequestRPCJoinSync(me->GetRealtimePlayerID(), me->GetLongTransformData(), me->GetPlayerRate(),
                           static_cast<int16_t>(me->GetMaxHP()), static_cast<int16_t>(me->GetHP()), me->GetKill(),
                           me->GetDead(), me->GetLifeChargeRate(), me->GetMoveSpeed(),
                           static_cast<int16_t>(me->GetKillCount()), me->IsOnSafetyZone());
    if (created)
        IngameBottomInfo::AddInfo(IngameBottomInfo::eInfoType::Info,
                                  "[" + created->GetPlayerNameAndLoginID() + "]が入場しました。");
}

void PlayerManager::OnPlayerLeft(const RoomPlayer& member) { RemovePlayer(member.number, false); }

void PlayerManager::ForceRemovePlayer(int16_t realtimePlayerID)
{
    if (PlayerManager* self = Instance()) self->RemovePlayer(realtimePlayerID, true);
}

void PlayerManager::RemovePlayer(int16_t realtimePlayerID, bool forced)
{
    Player* player = InGameObjectManager::GetPlayerFromRealtimePlayerID(realtimePlayerID);
    if (!player) return;
    std::string label = "[" + player->GetPlayerNameAndLoginID() + "]";
    InGameObjectManager::RemovePlayer(player);
    Object::Destroy(player->GetGameObject());
    if (forced) IngameBottomInfo::AddInfo(IngameBottomInfo::eInfoType::Warning, label + "を強制退出しました。");
    else IngameBottomInfo::AddInfo(IngameBottomInfo::eInfoType::Info, label + "が退出しました。");
}

void PlayerManager::OnDead(int16_t targetRealtimePlayerID, int16_t killerPlayerID)
{
    Player* victim = InGameObjectManager::GetPlayerFromRealtimePlayerID(targetRealtimePlayerID);
    Player* killer = killerPlayerID == -1 ? nullptr : InGameObjectManager::GetPlayerFromRealtimePlayerID(killerPlayerID);
    if (!victim) return;
    victim->RPCDead();
    victim->AddDeadCount();
    using Feed = IngameBottomInfo::eInfoType;
    if (!killer) {
        victim->ReportDeathWithoutKiller();
        IngameBottomInfo::AddInfo(Feed::Kill, "[" + victim->GetPlayerNameAndLoginID() + "] が自滅した！");
        return;
    }
    killer->AddRateByOthePlayerKill(victim->GetPlayerRate());
    victim->SubRateByMyPlaterDead(killer->GetPlayerRate());
    killer->AddKillCount();
    if (InGameObjectManager::GetMyPlayer() && killerPlayerID == InGameObjectManager::GetMyRealtimePlayerID())
        IngameNotification::AddNotification(victim->GetPlayerNameAndLoginID() + " を倒した！");
    IngameBottomInfo::AddInfo(Feed::Kill, "[" + killer->GetPlayerNameAndLoginID() + "] が [" +
                                              victim->GetPlayerNameAndLoginID() + "] を倒した！");
}

}  // namespace game
