#pragma once
// The remote calls of the game, from their one list (RoomCallList.h): the table that client
// senders, the room service's relay and the receivers read, and a struct per call,
// rpc::Name, whose fields are the call's arguments. Code sends and receives those structs;
// only tools and tests reach a call by its method name.
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/RoomCallList.h"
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

// The numbers a receiver takes for one argument.
struct ArgumentRange {
    int64_t lowest, highest;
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
    // Per argument, for the numbers a receiver refuses outside a range; none for the rest.
    std::vector<std::optional<ArgumentRange>> ranges = {};
};

const std::vector<RemoteCall>& RemoteCalls();
// Index in the table (the call's number on the wire), or -1.
int FindRemoteCall(std::string_view name);
const RemoteCall* RemoteCallAt(int index);

enum class CallVerdict : uint8_t {
    Ok,
    UnknownMethod,
    WrongArguments,
    WrongTarget,
    ForgedSender,
    NotMaster,
    NotGameMaster,
    OutOfRange,
};
const char* CallVerdictName(CallVerdict v);

bool ArgumentsMatch(const RemoteCall& call, const ValueList& args);
// The relay's and the receiver's check: the call exists, the arguments are exactly the
// declared types, the target is allowed and the stamped sender may send it. Whether the
// sender is a game master is what its ticket said to the room service.
CallVerdict CheckRemoteCall(int index, CallTarget target, const ValueList& args, int senderNumber, int masterNumber,
                            bool senderIsGameMaster = false);
// The receiver's further check of arguments that already match: each number within its range.
bool ArgumentsInRange(const RemoteCall& call, const ValueList& args);

namespace rpc {

// The wire type of each C++ argument type: its place in Value.
template <class T, class V = Value> struct WireTypeOf;
template <class T, class... A> struct WireTypeOf<T, std::variant<A...>> {
    static constexpr size_t kIndex = [] {
        size_t i = 0;
        bool found = false;
        ((found = found || std::is_same_v<T, A>, i += found ? 0 : 1), ...);
        return i;
    }();
    static_assert(kIndex < sizeof...(A), "a call argument must be one of the types a Value holds");
    static constexpr ValueType kType = static_cast<ValueType>(kIndex);
};

template <class T> bool Take(const ValueList& args, size_t i, T& out)
{
    const T* v = std::get_if<T>(&args[i]);
    if (v) out = *v;
    return v != nullptr;
}

// The calls' numbers, in the list's order.
enum class Id : uint16_t {
#define POMTARO_CALL_ID(Name, target, sender, senderArgument, reliable, arguments) Name,
    POMTARO_ROOM_CALLS(POMTARO_CALL_ID)
#undef POMTARO_CALL_ID
};

// References to a call's fields, gathered one by one: Ties<>{} | a | b.
template <class... T> struct Ties {
    std::tuple<T&...> refs;
};
template <class... T, class U> Ties<T..., U> operator|(Ties<T...> t, U& u) { return {std::tuple_cat(t.refs, std::tie(u))}; }

// Walks a call's arguments, `(type, name, range)(type, name, range)...`, with one macro per
// argument: the A and B forms take turns, and the one left at the end pastes into an empty
// _END. What a form writes holds no comma, since it passes through one more macro.
#define POMTARO_CALL_CAT(a, b) POMTARO_CALL_CAT_I(a, b)
#define POMTARO_CALL_CAT_I(a, b) a##b
#define POMTARO_CALL_EACH(form, arguments) POMTARO_CALL_CAT(form##_A arguments, _END)
#define POMTARO_CALL_FIELD_A(type, name, range) type name{}; POMTARO_CALL_FIELD_B
#define POMTARO_CALL_FIELD_B(type, name, range) type name{}; POMTARO_CALL_FIELD_A
#define POMTARO_CALL_FIELD_A_END
#define POMTARO_CALL_FIELD_B_END
#define POMTARO_CALL_TIE_A(type, name, range) | name POMTARO_CALL_TIE_B
#define POMTARO_CALL_TIE_B(type, name, range) | name POMTARO_CALL_TIE_A
#define POMTARO_CALL_TIE_A_END
#define POMTARO_CALL_TIE_B_END
#define POMTARO_CALL_RANGE_A(type, name, range) POMTARO_CALL_RANGE_##range POMTARO_CALL_RANGE_B
#define POMTARO_CALL_RANGE_B(type, name, range) POMTARO_CALL_RANGE_##range POMTARO_CALL_RANGE_A
#define POMTARO_CALL_RANGE_A_END
#define POMTARO_CALL_RANGE_B_END
#define POMTARO_CALL_RANGE_Any ranges.emplace_back();
#define POMTARO_CALL_RANGE_In(lo, hi)     \
    ranges.emplace_back(ArgumentRange{}); \
    ranges.back()->lowest = lo;           \
    ranges.back()->highest = hi;

// One struct per call, its fields the arguments in order: rpc::Shoot{tank, shot, ...}.
#define POMTARO_CALL_STRUCT(Name, target, sender, senderArgument, reliable, arguments)                \
    struct Name {                                                                                    \
        static constexpr int kIndex = static_cast<int>(Id::Name);                                    \
        static constexpr const char* kName = "RPC" #Name;                                            \
        static constexpr CallTarget kTarget = CallTarget::target;                                    \
        POMTARO_CALL_EACH(POMTARO_CALL_FIELD, arguments)                                             \
        auto Tie() { return (Ties<>{} POMTARO_CALL_EACH(POMTARO_CALL_TIE, arguments)).refs; }     \
        static std::vector<std::optional<ArgumentRange>> Ranges()                                    \
        {                                                                                            \
            std::vector<std::optional<ArgumentRange>> ranges;                                        \
            POMTARO_CALL_EACH(POMTARO_CALL_RANGE, arguments)                                         \
            return ranges;                                                                           \
        }                                                                                            \
    };
POMTARO_ROOM_CALLS(POMTARO_CALL_STRUCT)
#undef POMTARO_CALL_STRUCT

// A call's argument types, in order, as a tuple of plain types.
template <class Call> using Arguments = decltype(std::apply(
    [](auto&... a) { return std::tuple<std::decay_t<decltype(a)>...>(); }, std::declval<Call&>().Tie()));

// The wire types of a call's arguments, for the table.
template <class Call> std::vector<ValueType> WireTypes()
{
    return std::apply([](auto... a) { return std::vector<ValueType>{WireTypeOf<decltype(a)>::kType...}; },
                      Arguments<Call>());
}

// A call's arguments as the values that travel.
template <class Call> ValueList Values(const Call& call)
{
    return std::apply([](const auto&... a) { return ValueList{Value(a)...}; }, const_cast<Call&>(call).Tie());
}

// The call from values of exactly its argument types, or none.
template <class Call> std::optional<Call> From(const ValueList& args)
{
    Call call{};
    bool ok = std::apply(
        [&](auto&... a) {
            if (args.size() != sizeof...(a)) return false;
            size_t i = 0;
            return (Take(args, i++, a) && ...);
        },
        call.Tie());
    if (!ok) return std::nullopt;
    return call;
}

}  // namespace rpc

}  // namespace common
