#pragma once
// Every remote call of the game, declared once; a call's number on the wire is its place
// in this list, so new calls go at the end. Each line gives:
//   CALL(Name, target, sender, senderArgument, reliable, arguments)
// Name      the call is rpc::Name in code and "RPC" Name on the wire's method list;
// target    where it goes (All, Others, MasterClient, Player);
// sender    who may send it: Anyone; MemberInArgument, the member whose number is the
//           argument at senderArgument; MasterClient; GameMaster;
// reliable  false for calls the next one supersedes (transforms): they travel without
//           acknowledgement or resend, and a late one is dropped rather than delivered stale;
// arguments in order, (type, name, Any), or RANGED(type, name, lowest, highest) for a number
//           that a receiver refuses outside its range.
// From this list come the table the relay checks (RemoteCalls.cpp) and the struct of each
// call, with its typed send and receive (RemoteCalls.h).

#define POMTARO_ROOM_CALLS(CALL)                                                                      \
    /* Player messages: the first argument names the tank, and only its owner sends them. */                    \
    CALL(UpdateTransform, Others, MemberInArgument, 0, false,                                                     \
         (int16_t, targetRealtimePlayerID, Any) (int64_t, param, Any))                                                \
    CALL(ChangeState, All, MemberInArgument, 0, true,                                                             \
         (int16_t, targetRealtimePlayerID, Any) (int16_t, stateID, In(0, 4)) (int64_t, data, Any))                  \
    CALL(Shoot, All, MemberInArgument, 0, true,                                                                   \
         (int16_t, targetRealtimePlayerID, Any) (int16_t, shotID, In(0, 9999)) (int16_t, shotType, Any)            \
             (int64_t, shotdata, Any) (int64_t, playerdata, Any) (int16_t, attackPower, Any))                           \
    CALL(SetEnableTurbo, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any))                    \
    CALL(SetDisableTurbo, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any))                   \
    CALL(Dead, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any) (int16_t, killerPlayerID, Any)) \
    CALL(Respawn, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any) (int64_t, data, Any))        \
    CALL(Jump, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any))                              \
    CALL(JumpEnd, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any) (int64_t, param, Any))       \
    CALL(JoinSync, All, MemberInArgument, 0, true,                                                                \
         (int16_t, targetRealtimePlayerID, Any) (int64_t, data, Any) (int16_t, rate, Any) (int16_t, maxHP, Any)           \
             (int16_t, hp, Any) (int32_t, wincount, Any) (int32_t, losecount, Any) (float, lifeChargeRate, Any)           \
                 (float, moveSpeed, Any) (int16_t, killCount, Any) (bool, isOnSafety, Any))                             \
    CALL(SyncHP, All, MemberInArgument, 0, true,                                                                  \
         (int16_t, targetRealtimePlayerID, Any) (int16_t, maxHP, Any) (int16_t, hp, Any))                               \
    CALL(SyncHPAndDamage, All, MemberInArgument, 0, true,                                                         \
         (int16_t, targetRealtimePlayerID, Any) (int16_t, maxHP, Any) (int16_t, hp, Any) (int16_t, damage, Any))          \
    CALL(SetEnableSafezone, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any))                 \
    CALL(SetDisableSafezone, All, MemberInArgument, 0, true, (int16_t, targetRealtimePlayerID, Any))                \
    /* Shots. */                                                                                                  \
    CALL(DisableShot, All, Anyone, 0, true, (int16_t, viewID, Any) (int16_t, shotID, Any) (int16_t, type, Any))         \
    /* Items: the master decides; anyone may ask it; a pickup request names its picker, and the */              \
    /* master's answer gives the item to the first one only. */                                                   \
    CALL(SpawnRequest, MasterClient, Anyone, 0, true, (int16_t, itemType, Any) (int64_t, transformParam, Any))        \
    CALL(RespawnItem, Others, MasterClient, 0, true,                                                              \
         (int16_t, itemID, Any) (int16_t, itemType, Any) (int64_t, transformParam, Any))                                \
    CALL(GetItemRequest, MasterClient, MemberInArgument, 1, true, (int16_t, itemID, Any) (int16_t, playerViewID, Any)) \
    CALL(GetItem, All, MasterClient, 0, true, (int16_t, itemID, Any) (int16_t, playerViewID, Any))                    \
    CALL(SyncItem, Player, MasterClient, 0, true,                                                                 \
         (std::vector<int16_t>, itemIDs, Any) (std::vector<int16_t>, itemTypes, Any)                                  \
             (std::vector<int16_t>, itemTimes, Any) (std::vector<int64_t>, transformParams, Any))                     \
    /* Item boxes. */                                                                                             \
    CALL(BreakItemBoxForServer, MasterClient, Anyone, 0, true, (int16_t, id, Any))                                  \
    CALL(BreakItemBox, Others, MasterClient, 0, true, (int16_t, id, Any))                                           \
    CALL(RespawnItemBox, Others, MasterClient, 0, true, (int16_t, id, Any) (int16_t, boxType, Any))                   \
    CALL(SyncItemBox, Player, MasterClient, 0, true, (std::vector<int16_t>, ids, Any) (std::vector<int16_t>, boxTypes, Any)) \
    /* The waiting boxes' time waited (hundredths of a second), so that a joiner that becomes */                \
    /* master brings them back on time. */                                                                        \
    CALL(SyncItemBoxWait, Player, MasterClient, 0, true,                                                          \
         (std::vector<int16_t>, ids, Any) (std::vector<int32_t>, waited, Any))                                        \
    /* Kick-out vote. */                                                                                          \
    CALL(StartKickVote, All, MemberInArgument, 0, true,                                                           \
         (int16_t, requestPlayerID, Any) (int16_t, targetRealtimePlayerID, Any))                                      \
    CALL(Vote, All, Anyone, 0, true, (bool, isAgree, Any))                                                          \
    CALL(ExecKickOut, All, MasterClient, 0, true, (int16_t, targetRealtimePlayerID, Any))                           \
    CALL(EndVote, All, MasterClient, 0, true, (bool, isKickout, Any))                                               \
    /* Items a game master makes appear (the master tools); a drop of a dying tank is a */                        \
    /* SpawnRequest. Only a member whose login is a game master's may send it. */                                 \
    CALL(MasterModeSpawnRequest, MasterClient, GameMaster, 0, true, (int16_t, itemType, Any) (int64_t, transformParam, Any))
