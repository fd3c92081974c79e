#pragma once
// Connects the tanks to the room: the fourteen player messages (senders the tanks call,
// receivers that find the tank addressed and hand the message on), a tank for every room
// member, and the join, leave and kill lines of the feed. That a player message about tank N
// is taken only from member N is the call table's rule, checked where calls are delivered.
#include <cstdint>
#include <string>

#include "common/RemoteCalls.h"
#include "engine/net/RoomClient.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace engine::net {
class RoomView;
}

namespace game {

class Player;

class PlayerManager : public SingletonMonoBehaviour<PlayerManager>, public engine::net::RoomListener {
public:
    Ref<engine::net::RoomView> _realtimeView;
    std::string _playerPrefab = "Player";

    static void RequestRPCUpdateTransform(int16_t targetRealtimePlayerID, int64_t param);
    static void RequestRPCChangeState(int16_t targetRealtimePlayerID, int16_t stateID, int64_t data);
    static void RequestRPCShoot(int16_t targetRealtimePlayerID, int16_t shotID, int16_t shotType, int64_t shotdata,
                                int64_t playerdata, int16_t attackPower);
    static void RequestRPCSetEnableTurbo(int16_t targetRealtimePlayerID);
    static void RequestRPCSetDisableTurbo(int16_t targetRealtimePlayerID);
    static void RequestRPCDead(int16_t targetRealtimePlayerID, int16_t killerPlayerID);
    static void RequestRPCRespawn(int16_t targetRealtimePlayerID, int64_t data);
    static void RequestRPCJump(int16_t targetRealtimePlayerID);
    static void RequestRPCJumpEnd(int16_t targetRealtimePlayerID, int64_t param);
    static void RequestRPCJoinSync(int16_t targetRealtimePlayerID, int64_t data, int16_t rate, int16_t maxHP, int16_t hp,
                                   uint32_t wincount, uint32_t losecount, float lifeChargeRate, float moveSpeed,
                                   int16_t killCount, bool isOnSafety);
    static void RequestRPCSyncHP(int16_t targetRealtimePlayerID, int16_t maxHP, int16_t hp);
    static void RequestRPCSyncHPAndDamage(int16_t targetRealtimePlayerID, int16_t maxHP, int16_t hp, int16_t damage);
    static void RequestRPCSetEnableSafezone(int16_t targetRealtimePlayerID);
    static void RequestRPCSetDisableSafezone(int16_t targetRealtimePlayerID);
    // Dropped silently without a manager or its endpoint.
    template <class Call> static void Send(const Call& call);

    Player* CreatePlayerFromRealtimePlayer(const engine::net::RoomPlayer& member);
    static Player* GetPlayerFromRealtimePlayerID(int realtimePlayerID);
    // A member voted out: its tank goes with a warning line.
    static void ForceRemovePlayer(int16_t realtimePlayerID);
    // Told of every death the battle counts, with the killer's number (-1: none), for a
    // tally kept above the battle (a replay's).
    static inline thread_local void (*t_onDeath)(int16_t victim, int16_t killer) = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPlayerEntered(const engine::net::RoomPlayer& member) override;
    void OnPlayerLeft(const engine::net::RoomPlayer& member) override;
    // A member whose connection dropped stays, standing still, with its plate marked.
    void OnPlayerAway(const engine::net::RoomPlayer& member) override;

    // Messages refused because their sender was not the tank's owner or a value was out of
    // range: here, or where calls are delivered.
    uint64_t RefusedMessages() const;

    // Receivers, one per message, with the message's arguments: each runs as a call
    // delivered now, and is taken only if the delivery's checks let it through.
    void RPCUpdateTransform(int16_t targetRealtimePlayerID, int64_t param);
    void RPCChangeState(int16_t targetRealtimePlayerID, int16_t stateID, int64_t data);
    void RPCShoot(int16_t targetRealtimePlayerID, int16_t shotID, int16_t shotType, int64_t shotdata, int64_t playerdata,
                  int16_t attackPower);
    void RPCSetEnableTurbo(int16_t targetRealtimePlayerID);
    void RPCSetDisableTurbo(int16_t targetRealtimePlayerID);
    void RPCDead(int16_t targetRealtimePlayerID, int16_t killerPlayerID);
    void RPCRespawn(int16_t targetRealtimePlayerID, int64_t data);
    void RPCJump(int16_t targetRealtimePlayerID);
    void RPCJumpEnd(int16_t targetRealtimePlayerID, int64_t param);
    void RPCJoinSync(int16_t targetRealtimePlayerID, int64_t data, int16_t rate, int16_t maxHP, int16_t hp,
                     int32_t wincount, int32_t losecount, float lifeChargeRate, float moveSpeed, int16_t killCount,
                     bool isOnSafety);
    void RPCSyncHP(int16_t targetRealtimePlayerID, int16_t maxHP, int16_t hp);
    void RPCSyncHPAndDamage(int16_t targetRealtimePlayerID, int16_t maxHP, int16_t hp, int16_t damage);
    void RPCSetEnableSafezone(int16_t targetRealtimePlayerID);
    void RPCSetDisableSafezone(int16_t targetRealtimePlayerID);

private:
    template <class... Call> void RegisterReceivers();
    // What a delivered message does to the tank it is about, if that tank is here.
    void On(const common::rpc::UpdateTransform& m);
    void On(const common::rpc::ChangeState& m);
    void On(const common::rpc::Shoot& m);
    void On(const common::rpc::SetEnableTurbo& m);
    void On(const common::rpc::SetDisableTurbo& m);
    void On(const common::rpc::Dead& m);
    void On(const common::rpc::Respawn& m);
    void On(const common::rpc::Jump& m);
    void On(const common::rpc::JumpEnd& m);
    void On(const common::rpc::JoinSync& m);
    void On(const common::rpc::SyncHP& m);
    void On(const common::rpc::SyncHPAndDamage& m);
    void On(const common::rpc::SetEnableSafezone& m);
    void On(const common::rpc::SetDisableSafezone& m);
    void Refuse(const char* method, int16_t sender, const char* why);
    void RemovePlayer(int16_t realtimePlayerID, bool forced);
    void OnDead(int16_t targetRealtimePlayerID, int16_t killerPlayerID);

    bool _listening = false;
    uint64_t _refused = 0;
};

}  // namespace game
