#pragma once
// Every remote call of the game, declared once: its method name, argument types in order,
// the targets it may be sent to and who may send it. Client senders, the room service's
// relay and the receivers all read this table.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/Value.h"
#include "common/WireCodec.h"

namespace common {

enum class CallTarget : uint8_t { All = 0, Others = 1, MasterClient = 2, Player = 3 };
inline constexpr uint8_t TargetBit(CallTarget t) { return static_cast<uint8_t>(1u << static_cast<uint8_t>(t)); }

enum class CallSender : uint8_t {
    Anyone,
    MemberInArgument,  // only the member whose number is the 16-bit argument at senderArgument
    MasterClient,      // only the room's current master client
    GameMaster,        // only a member whose login the web API marks as a game master
};

struct RemoteCall {
    const char* name;
    std::vector<ValueType> arguments;
    uint8_t targets;  // TargetBit mask
    CallSender sender;
    uint8_t senderArgument = 0;
    // False for calls that the next one supersedes (transforms): they travel without
    // acknowledgement or resend, and a late one is dropped rather than delivered stale.
    bool reliable = true;
};

const std::vector<RemoteCall>& RemoteCalls();
// Index in the table (the call's number on the wire), or -1.
int FindRemoteCall(std::string_view name);
const RemoteCall* RemoteCallAt(int index);

enum class CallVerdict : uint8_t { Ok, UnknownMethod, WrongArguments, WrongTarget, ForgedSender, NotMaster, NotGameMaster };
const char* CallVerdictName(CallVerdict v);

bool ArgumentsMatch(const RemoteCall& call, const ValueList& args);
// The relay's and the receiver's check: the call exists, the arguments are exactly the
// declared types, the target is allowed and the stamped sender may send it. Whether the
// sender is a game master is what its ticket said to the room service.
CallVerdict CheckRemoteCall(int index, CallTarget target, const ValueList& args, int senderNumber, int masterNumber,
                            bool senderIsGameMaster = false);

}  // namespace common
