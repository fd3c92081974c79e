#include "game/battle/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "common/PropertyKeys.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/RoomView.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerCharacter.h"
#include "game/battle/ShotManager.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/hud/IngameNotification.h"
#include "game/hud/PlayerUI.h"

namespace game {

namespace rpc = common::rpc;
using engine::net::RoomConnection;
using engine::net::RoomPlayer;
using engine::net::RoomView;

namespace {

// NaN has to be caught first, because std::clamp compares with < and would hand it back unchanged.
// Infinity also gives lo, not hi: with bounds 0 and 10, 12 becomes 10 but infinity becomes 0.
float Bounded(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

Player* Tank(int16_t realtimePlayerID) { return InGameObjectManager::GetPlayerFromRealtimePlayerID(realtimePlayerID); }

}  // namespace

// --- senders ---

template <class Call> void PlayerManager::Send(const Call& call)
{
    PlayerManager* self = Instance();
    if (!self) return;
    if (RoomView* view = self->_realtimeView.Get()) view->Send(call);
}

void PlayerManager::RequestRPCUpdateTransform(int16_t id, int64_t param) { Send(rpc::UpdateTransform{id, param}); }
void PlayerManager::RequestRPCChangeState(int16_t id, int16_t stateID, int64_t data)
{
    Send(rpc::ChangeState{id, stateID, data});
}
void PlayerManager::RequestRPCShoot(int16_t id, int16_t shotID, int16_t shotType, int64_t shotdata, int64_t playerdata,
                                    int16_t attackPower)
{
    Send(rpc::Shoot{id, shotID, shotType, shotdata, playerdata, attackPower});
}
void PlayerManager::RequestRPCSetEnableTurbo(int16_t id) { Send(rpc::SetEnableTurbo{id}); }
void PlayerManager::RequestRPCSetDisableTurbo(int16_t id) { Send(rpc::SetDisableTurbo{id}); }
void PlayerManager::RequestRPCDead(int16_t id, int16_t killerPlayerID) { Send(rpc::Dead{id, killerPlayerID}); }
void PlayerManager::RequestRPCRespawn(int16_t id, int64_t data) { Send(rpc::Respawn{id, data}); }
void PlayerManager::RequestRPCJump(int16_t id) { Send(rpc::Jump{id}); }
void PlayerManager::RequestRPCJumpEnd(int16_t id, int64_t param) { Send(rpc::JumpEnd{id, param}); }
void PlayerManager::RequestRPCJoinSync(int16_t id, int64_t data, int16_t rate, int16_t maxHP, int16_t hp,
                                       uint32_t wincount, uint32_t losecount, float lifeChargeRate, float moveSpeed,
                                       int16_t killCount, bool isOnSafety)
{
    Send(rpc::JoinSync{id, data, rate, maxHP, hp, static_cast<int32_t>(wincount), static_cast<int32_t>(losecount),
                       lifeChargeRate, moveSpeed, killCount, isOnSafety});
}
void PlayerManager::RequestRPCSyncHP(int16_t id, int16_t maxHP, int16_t hp) { Send(rpc::SyncHP{id, maxHP, hp}); }
void PlayerManager::RequestRPCSyncHPAndDamage(int16_t id, int16_t maxHP, int16_t hp, int16_t damage)
{
    Send(rpc::SyncHPAndDamage{id, maxHP, hp, damage});
}
void PlayerManager::RequestRPCSetEnableSafezone(int16_t id) { Send(rpc::SetEnableSafezone{id}); }
void PlayerManager::RequestRPCSetDisableSafezone(int16_t id) { Send(rpc::SetDisableSafezone{id}); }

// --- receivers: each runs as a delivery, whose checks decide whether it is taken ---

void PlayerManager::RPCUpdateTransform(int16_t id, int64_t param) { RoomView::Receive(rpc::UpdateTransform{id, param}); }
void PlayerManager::RPCChangeState(int16_t id, int16_t stateID, int64_t data)
{
    RoomView::Receive(rpc::ChangeState{id, stateID, data});
}
void PlayerManager::RPCShoot(int16_t id, int16_t shotID, int16_t shotType, int64_t shotdata, int64_t playerdata,
                             int16_t attackPower)
{
    RoomView::Receive(rpc::Shoot{id, shotID, shotType, shotdata, playerdata, attackPower});
}
void PlayerManager::RPCSetEnableTurbo(int16_t id) { RoomView::Receive(rpc::SetEnableTurbo{id}); }
void PlayerManager::RPCSetDisableTurbo(int16_t id) { RoomView::Receive(rpc::SetDisableTurbo{id}); }
void PlayerManager::RPCDead(int16_t id, int16_t killerPlayerID) { RoomView::Receive(rpc::Dead{id, killerPlayerID}); }
void PlayerManager::RPCRespawn(int16_t id, int64_t data) { RoomView::Receive(rpc::Respawn{id, data}); }
void PlayerManager::RPCJump(int16_t id) { RoomView::Receive(rpc::Jump{id}); }
void PlayerManager::RPCJumpEnd(int16_t id, int64_t param) { RoomView::Receive(rpc::JumpEnd{id, param}); }
void PlayerManager::RPCJoinSync(int16_t id, int64_t data, int16_t rate, int16_t maxHP, int16_t hp, int32_t wincount,
                                int32_t losecount, float lifeChargeRate, float moveSpeed, int16_t killCount,
                                bool isOnSafety)
{
    RoomView::Receive(
        rpc::JoinSync{id, data, rate, maxHP, hp, wincount, losecount, lifeChargeRate, moveSpeed, killCount, isOnSafety});
}
void PlayerManager::RPCSyncHP(int16_t id, int16_t maxHP, int16_t hp) { RoomView::Receive(rpc::SyncHP{id, maxHP, hp}); }
void PlayerManager::RPCSyncHPAndDamage(int16_t id, int16_t maxHP, int16_t hp, int16_t damage)
{
    RoomView::Receive(rpc::SyncHPAndDamage{id, maxHP, hp, damage});
}
void PlayerManager::RPCSetEnableSafezone(int16_t id) { RoomView::Receive(rpc::SetEnableSafezone{id}); }
void PlayerManager::RPCSetDisableSafezone(int16_t id) { RoomView::Receive(rpc::SetDisableSafezone{id}); }

void PlayerManager::Refuse(const char* method, int16_t sender, const char* why)
{
    // Feeds RefusedMessages(). Messages for a member without a tank do not pass through here and
    // so are not counted.
    ++_refused;
    common::Log::Warning(std::string(method) + " from member " + std::to_string(sender) + " dropped: " + why);
}

uint64_t PlayerManager::RefusedMessages() const { return _refused + RoomConnection::Client().DroppedCalls(); }

template <class... Call> void PlayerManager::RegisterReceivers()
{
    // The delivery has checked the table (types, sender, ranges); each receiver takes the call's struct.
    (engine::net::ReceiveCallStruct<Call>(this, &PlayerManager::On), ...);
}

void PlayerManager::On(const rpc::UpdateTransform& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCUpdateTransform(m.param);
}

void PlayerManager::On(const rpc::ChangeState& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCChangeState(m.stateID, m.data);
}

void PlayerManager::On(const rpc::Shoot& m)
{
    Player* p = Tank(m.targetRealtimePlayerID);
    if (!p) return;
    if (!ShotManager::IsValidType(m.shotType)) return Refuse(rpc::Shoot::kName, m.targetRealtimePlayerID, "no such shot type");
    // The addressed tank owns the shot, whoever sent the message.
    p->RPCShoot(m.targetRealtimePlayerID, m.shotID, m.shotType, m.shotdata, m.playerdata,
                static_cast<int16_t>(std::clamp<int>(m.attackPower, 0, Player::MaxReachableAttackPower())));
}

void PlayerManager::On(const rpc::SetEnableTurbo& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCSetEnableTurbo();
}

void PlayerManager::On(const rpc::SetDisableTurbo& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCSetDisableTurbo();
}

void PlayerManager::On(const rpc::Dead& m)
{
    if (Tank(m.targetRealtimePlayerID)) OnDead(m.targetRealtimePlayerID, m.killerPlayerID);
}

void PlayerManager::On(const rpc::Respawn& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCRespawn(m.data);
}

void PlayerManager::On(const rpc::Jump& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCJump();
}

void PlayerManager::On(const rpc::JumpEnd& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCJumpEnd(m.param);
}

void PlayerManager::On(const rpc::JoinSync& m)
{
    Player* p = Tank(m.targetRealtimePlayerID);
    if (!p) return;
    p->RPCJoinSync(m.data, std::max<int16_t>(m.rate, 0),
                   static_cast<int16_t>(std::clamp<int>(m.maxHP, 1, Player::MaxReachableHP())),
                   static_cast<int16_t>(std::clamp<int>(m.hp, 0, Player::MaxReachableHP())),
                   static_cast<uint32_t>(m.wincount), static_cast<uint32_t>(m.losecount),
                   Bounded(m.lifeChargeRate, 0, Player::MaxReachableLifeChargeRate()),
                   Bounded(m.moveSpeed, 0, Player::MaxReachableMoveSpeed()), std::max<int16_t>(m.killCount, 0),
                   m.isOnSafety);
}

void PlayerManager::On(const rpc::SyncHP& m)
{
    Player* p = Tank(m.targetRealtimePlayerID);
    if (!p) return;
    int max = std::clamp<int>(m.maxHP, 1, Player::MaxReachableHP());
    p->RPCSyncHP(static_cast<int16_t>(max), static_cast<int16_t>(std::clamp<int>(m.hp, 0, max)));
}

void PlayerManager::On(const rpc::SyncHPAndDamage& m)
{
    Player* p = Tank(m.targetRealtimePlayerID);
    if (!p) return;
    int max = std::clamp<int>(m.maxHP, 1, Player::MaxReachableHP());
    p->RPCSyncHPAndDamage(static_cast<int16_t>(max), static_cast<int16_t>(std::clamp<int>(m.hp, 0, max)),
                          std::max<int16_t>(m.damage, 0));
}

void PlayerManager::On(const rpc::SetEnableSafezone& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCSetEnableSafezone();
}

void PlayerManager::On(const rpc::SetDisableSafezone& m)
{
    if (Player* p = Tank(m.targetRealtimePlayerID)) p->RPCSetDisableSafezone();
}

// --- the tanks of the room ---

void PlayerManager::Awake()
{
    SingletonMonoBehaviour<PlayerManager>::Awake();
    if (IsDestroyPending()) return;
    RegisterReceivers<rpc::UpdateTransform, rpc::ChangeState, rpc::Shoot, rpc::SetEnableTurbo, rpc::SetDisableTurbo,
                      rpc::Dead, rpc::Respawn, rpc::Jump, rpc::JumpEnd, rpc::JoinSync, rpc::SyncHP,
                      rpc::SyncHPAndDamage, rpc::SetEnableSafezone, rpc::SetDisableSafezone>();
    if (!_realtimeView) _realtimeView = GetComponent<RoomView>();
    RoomConnection::Client().AddListener(this);
    _listening = true;
}

void PlayerManager::OnDestroy()
{
    if (_listening) RoomConnection::Client().RemoveListener(this);
    _listening = false;
}

void PlayerManager::Start()
{
    auto members = RoomConnection::Client().Players();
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
    int16_t local = RoomConnection::Client().LocalNumber();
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
    // A newcomer knows nothing of the current state of the tanks, so each client answers an
    // arrival by sending the state of its own. This happens even if the newcomer got no tank here,
    // and is skipped while there is no local tank.
    if (Player* me = InGameObjectManager::GetMyPlayer())
        RequestRPCJoinSync(me->GetRealtimePlayerID(), me->GetLongTransformData(), me->GetPlayerRate(),
                           static_cast<int16_t>(me->GetMaxHP()), static_cast<int16_t>(me->GetHP()), me->GetKill(),
                           me->GetDead(), me->GetLifeChargeRate(), me->GetMoveSpeed(),
                           static_cast<int16_t>(me->GetKillCount()), me->IsOnSafetyZone());
    // The feed announces the arrival only when a tank was made for it.
    if (created)
        IngameBottomInfo::AddInfo(IngameBottomInfo::eInfoType::Info,
                                  "[" + created->GetPlayerNameAndLoginID() + "]が入場しました。");
}

void PlayerManager::OnPlayerLeft(const RoomPlayer& member) { RemovePlayer(member.number, false); }

void PlayerManager::OnPlayerAway(const RoomPlayer& member)
{
    if (Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(member.number))
        if (PlayerUI* plate = p->_playerUI.Get()) plate->SetAway(member.away);
}

void PlayerManager::ForceRemovePlayer(int16_t realtimePlayerID)
{
    if (PlayerManager* self = Instance()) self->RemovePlayer(realtimePlayerID, true);
}

void PlayerManager::RemovePlayer(int16_t realtimePlayerID, bool forced)
{
    Player* player = InGameObjectManager::GetPlayerFromRealtimePlayerID(realtimePlayerID);
    // Lets a member be removed twice without harm: if a forced removal is followed by that
    // member's leave event, the second call finds no tank and writes no second line.
    if (!player) return;
    // The name is copied before the tank is destroyed because the feed line comes afterwards.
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
    if (t_onDeath) t_onDeath(targetRealtimePlayerID, killer ? killerPlayerID : int16_t(-1));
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
