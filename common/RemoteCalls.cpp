#include "common/RemoteCalls.h"

namespace common {

namespace {
using T = ValueType;
constexpr uint8_t kAll = TargetBit(CallTarget::All);
constexpr uint8_t kOthers = TargetBit(CallTarget::Others);
constexpr uint8_t kMaster = TargetBit(CallTarget::MasterClient);
constexpr uint8_t kOne = TargetBit(CallTarget::Player);
constexpr CallSender kTank = CallSender::MemberInArgument;  // a player message: first argument
constexpr CallSender kByMaster = CallSender::MasterClient;
constexpr CallSender kAnyone = CallSender::Anyone;
}  // namespace

const std::vector<RemoteCall>& RemoteCalls()
{
    static const std::vector<RemoteCall> t_calls = {
        // Player messages: the first argument names the tank, and only its owner sends them.
        {"RPCUpdateTransform", {T::Int16, T::Int64}, kOthers, kTank, 0, false},
        {"RPCChangeState", {T::Int16, T::Int16, T::Int64}, kAll, kTank},
        {"RPCShoot", {T::Int16, T::Int16, T::Int16, T::Int64, T::Int64, T::Int16}, kAll, kTank},
        {"RPCSetEnableTurbo", {T::Int16}, kAll, kTank},
        {"RPCSetDisableTurbo", {T::Int16}, kAll, kTank},
        {"RPCDead", {T::Int16, T::Int16}, kAll, kTank},
        {"RPCRespawn", {T::Int16, T::Int64}, kAll, kTank},
        {"RPCJump", {T::Int16}, kAll, kTank},
        {"RPCJumpEnd", {T::Int16, T::Int64}, kAll, kTank},
        {"RPCJoinSync",
         {T::Int16, T::Int64, T::Int16, T::Int16, T::Int16, T::Int32, T::Int32, T::Float, T::Float, T::Int16, T::Bool},
         kAll, kTank},
        {"RPCSyncHP", {T::Int16, T::Int16, T::Int16}, kAll, kTank},
        {"RPCSyncHPAndDamage", {T::Int16, T::Int16, T::Int16, T::Int16}, kAll, kTank},
        {"RPCSetEnableSafezone", {T::Int16}, kAll, kTank},
        {"RPCSetDisableSafezone", {T::Int16}, kAll, kTank},
        // Shots.
        {"RPCDisableShot", {T::Int16, T::Int16, T::Int16}, kAll, kAnyone},
        // Items: the master decides; anyone may ask it; a pickup request names its picker,
        // and the master's answer gives the item to the first one only.
        {"RPCSpawnRequest", {T::Int16, T::Int64}, kMaster, kAnyone},
        {"RPCRespawnItem", {T::Int16, T::Int16, T::Int64}, kOthers, kByMaster},
        {"RPCGetItemRequest", {T::Int16, T::Int16}, kMaster, CallSender::MemberInArgument, 1},
        {"RPCGetItem", {T::Int16, T::Int16}, kAll, kByMaster},
        {"RPCSyncItem", {T::Int16Array, T::Int16Array, T::Int16Array, T::Int64Array}, kOne, kByMaster},
        // Item boxes.
        {"RPCBreakItemBoxForServer", {T::Int16}, kMaster, kAnyone},
        {"RPCBreakItemBox", {T::Int16}, kOthers, kByMaster},
        {"RPCRespawnItemBox", {T::Int16, T::Int16}, kOthers, kByMaster},
        {"RPCSyncItemBox", {T::Int16Array, T::Int16Array}, kOne, kByMaster},
        // The waiting boxes' time waited (hundredths of a second), so that a joiner that
        // becomes master brings them back on time.
        {"RPCSyncItemBoxWait", {T::Int16Array, T::Int32Array}, kOne, kByMaster},
        // Kick-out vote.
        {"RPCStartKickVote", {T::Int16, T::Int16}, kAll, CallSender::MemberInArgument, 0},
        {"RPCVote", {T::Bool}, kAll, kAnyone},
        {"RPCExecKickOut", {T::Int16}, kAll, kByMaster},
        {"RPCEndVote", {T::Bool}, kAll, kByMaster},
        // Items a game master makes appear (the master tools); a drop of a dying tank is an
        // RPCSpawnRequest. Only a member whose login is a game master's may send it.
        {"RPCMasterModeSpawnRequest", {T::Int16, T::Int64}, kMaster, CallSender::GameMaster},
    };
    return t_calls;
}

int FindRemoteCall(std::string_view name)
{
    const auto& calls = RemoteCalls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (name == calls[i].name) return static_cast<int>(i);
    return -1;
}

const RemoteCall* RemoteCallAt(int index)
{
    const auto& calls = RemoteCalls();
    return index >= 0 && static_cast<size_t>(index) < calls.size() ? &calls[index] : nullptr;
}

const char* CallVerdictName(CallVerdict v)
{
    switch (v) {
    case CallVerdict::Ok: return "ok";
    case CallVerdict::UnknownMethod: return "unknown method";
    case CallVerdict::WrongArguments: return "wrong arguments";
    case CallVerdict::WrongTarget: return "wrong target";
    case CallVerdict::ForgedSender: return "forged sender";
    case CallVerdict::NotMaster: return "not the master client";
    case CallVerdict::NotGameMaster: return "not a game master";
    }
    return "?";
}

bool ArgumentsMatch(const RemoteCall& call, const ValueList& args)
{
    if (args.size() != call.arguments.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (TypeOf(args[i]) != call.arguments[i]) return false;
    return true;
}

CallVerdict CheckRemoteCall(int index, CallTarget target, const ValueList& args, int senderNumber, int masterNumber,
                            bool senderIsGameMaster)
{
    const RemoteCall* call = RemoteCallAt(index);
    if (!call) return CallVerdict::UnknownMethod;
    if (!ArgumentsMatch(*call, args)) return CallVerdict::WrongArguments;
    if (static_cast<uint8_t>(target) > static_cast<uint8_t>(CallTarget::Player) || !(call->targets & TargetBit(target)))
        return CallVerdict::WrongTarget;
    switch (call->sender) {
    case CallSender::Anyone: break;
    case CallSender::MemberInArgument: {
        const auto* n = std::get_if<int16_t>(&args[call->senderArgument]);
        if (!n || *n != senderNumber) return CallVerdict::ForgedSender;
        break;
    }
    case CallSender::MasterClient:
        if (senderNumber != masterNumber) return CallVerdict::NotMaster;
        break;
    case CallSender::GameMaster:
        if (!senderIsGameMaster) return CallVerdict::NotGameMaster;
        break;
    }
    return CallVerdict::Ok;
}

}  // namespace common
