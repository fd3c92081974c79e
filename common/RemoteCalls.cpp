#include "common/RemoteCalls.h"

namespace common {

const std::vector<RemoteCall>& RemoteCalls()
{
    static const std::vector<RemoteCall> t_calls = {
#define POMTARO_CALL_ROW(Name, target, sender, senderArgument, reliable, arguments)                             \
    {rpc::Name::kName, rpc::WireTypes<rpc::Name>(), TargetBit(CallTarget::target), CallSender::sender, senderArgument, \
     reliable, rpc::Name::Ranges()},
        POMTARO_ROOM_CALLS(POMTARO_CALL_ROW)
#undef POMTARO_CALL_ROW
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
    case CallVerdict::OutOfRange: return "argument out of range";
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

bool ArgumentsInRange(const RemoteCall& call, const ValueList& args)
{
    for (size_t i = 0; i < call.ranges.size() && i < args.size(); ++i) {
        if (!call.ranges[i]) continue;
        const int64_t v = std::visit(
            [](const auto& x) -> int64_t {
                if constexpr (std::is_integral_v<std::decay_t<decltype(x)>>) return x;
                else return 0;
            },
            args[i]);
        if (v < call.ranges[i]->lowest || v > call.ranges[i]->highest) return false;
    }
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
