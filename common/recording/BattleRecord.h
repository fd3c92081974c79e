#pragma once
// A battle's recording: one room's life on one node, as the room service relayed it. The
// file is a run of zstd frames; what they decompress to is the magic, a format version byte,
// then records. Each record is a varint of milliseconds since the record before it, a varint
// length, then a message: a kind byte and its Fields (WireMessage), as on the wire. Where
// the room service's own message says what happened (a member entered, the master changed,
// properties changed), the record is that message, so that a replay hands it to the room
// library unchanged; the rest are kinds of their own, numbered apart from the wire's.
// The first record is the header; the last, when the room closed cleanly, is BattleClosed.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/ChatProtocol.h"
#include "common/RoomProtocol.h"
#include "common/WireMessage.h"

namespace common::recording {

inline constexpr char kMagic[8] = {'P', 'o', 'm', 't', 'a', 'B', 'R', '\n'};
inline constexpr uint8_t kFormatVersion = 1;
// The longest record a reader takes: one wire message and a little framing.
inline constexpr size_t kMaxRecord = WireLimits::kMaxMessage + 16;
inline constexpr size_t kMaxBattleId = 64;
inline constexpr size_t kMaxNode = 128;

// Kinds of the recording's own records, above every kind the room and chat services send.
enum class RecordKind : uint8_t {
    Header = 200,
    Call = 201,
    MemberLeft = 202,
    Closed = 203,
};

struct BattleHeader {
    static constexpr RecordKind kKind = RecordKind::Header;
    std::string battleId;
    std::string room;
    std::string node;        // the room node's name or address
    std::string appVersion;  // the room's clients' version
    int64_t startUnixMs = 0;
    uint8_t capacity = 0;
    PropertyMap roomProperties;  // as the room was created
    std::vector<std::string> lobbyKeys;
    PropertyMap settings;  // the node's settings that change play, by key, as text
};
template <class IO> void Fields(IO& io, BattleHeader& m)
{
    io(m.battleId, kMaxBattleId);
    io(m.room, room::kMaxRoomName);
    io(m.node, kMaxNode);
    io(m.appVersion, 64);
    io(m.startUnixMs);
    io(m.capacity);
    io(m.roomProperties);
    io(m.lobbyKeys, WireLimits::kMaxProperties, WireLimits::kMaxKey);
    io(m.settings);
}

// A relayed call as the relay stamped it, and whom it was for when it went to one member.
struct RecordedCall : room::CallEntry {
    static constexpr RecordKind kKind = RecordKind::Call;
    int16_t targetPlayer = 0;  // for CallTarget::Player only
};
template <class IO> void Fields(IO& io, RecordedCall& m)
{
    Fields(io, static_cast<room::CallEntry&>(m));
    if (m.target == CallTarget::Player) io(m.targetPlayer);
}

enum class LeaveReason : uint8_t {
    Left = 0,          // it asked to
    Disconnected = 1,  // its connection ended or timed out
    Kicked = 2,        // the master's kick-out, carried out by the service
    Dropped = 3,       // the service refused it (bad request, revoked ticket, replaced)
};
const char* LeaveReasonName(LeaveReason r);

// A member leaving; the wire's PlayerLeft with why.
struct MemberLeft {
    static constexpr RecordKind kKind = RecordKind::MemberLeft;
    int16_t number = 0;
    LeaveReason reason = LeaveReason::Left;
    room::PlayerLeft AsDelivered() const { return {number}; }
};
template <class IO> void Fields(IO& io, MemberLeft& m)
{
    io(m.number);
    io(m.reason, LeaveReason::Dropped);
}

enum class CloseReason : uint8_t {
    Emptied = 0,    // the last member left
    Shutdown = 1,   // the node stopped
    SizeLimit = 2,  // the recording reached its bound; the room went on unrecorded
    Behind = 3,     // the disk fell behind the battle; the room went on unrecorded
};
const char* CloseReasonName(CloseReason r);

struct BattleClosed {
    static constexpr RecordKind kKind = RecordKind::Closed;
    CloseReason reason = CloseReason::Emptied;
};
template <class IO> void Fields(IO& io, BattleClosed& m) { io(m.reason, CloseReason::Behind); }

// Every record after the header. Chat lines are the chat service's own delivered message.
using Record = std::variant<RecordedCall, room::PlayerEntered, MemberLeft, room::MasterChanged,
                            room::RoomPropertiesChanged, room::PlayerPropertiesChanged, chat::Message, BattleClosed>;

struct BattleEvent {
    uint32_t timeMs = 0;  // since the battle started
    Record record;
};

// Records framed for a file, gathered in order: the time since the record before, the length,
// the message. Cheap enough for the relay's own thread: it only copies bytes.
class RecordStream {
public:
    // An encoded message (kind byte first); an empty one (a message over its limits) is skipped.
    void Add(uint32_t timeMs, const uint8_t* message, size_t size);
    void Add(uint32_t timeMs, const std::vector<uint8_t>& message) { Add(timeMs, message.data(), message.size()); }
    template <class R> void AddRecord(uint32_t timeMs, const R& record) { Add(timeMs, Encode(record)); }
    // A relayed call from the entry the relay already encoded for its receivers.
    void AddCall(uint32_t timeMs, const std::vector<uint8_t>& entry, CallTarget target, int16_t targetPlayer);

    bool Empty() const { return _w.Bytes().empty(); }
    size_t Size() const { return _w.Bytes().size(); }
    // The framed bytes so far; the stream goes on from the same time.
    std::vector<uint8_t> Take();

private:
    void Frame(uint32_t timeMs, size_t size);
    WireWriter _w;
    uint32_t _lastMs = 0;
};

}  // namespace common::recording
