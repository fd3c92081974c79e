#include "common/recording/BattleRecord.h"

namespace common::recording {

const char* LeaveReasonName(LeaveReason r)
{
    switch (r) {
    case LeaveReason::Left: return "left";
    case LeaveReason::Disconnected: return "disconnected";
    case LeaveReason::Kicked: return "kicked";
    case LeaveReason::Dropped: return "dropped";
    }
    return "unknown";
}

const char* CloseReasonName(CloseReason r)
{
    switch (r) {
    case CloseReason::Emptied: return "emptied";
    case CloseReason::Shutdown: return "shutdown";
    case CloseReason::SizeLimit: return "size limit";
    case CloseReason::Behind: return "disk behind";
    }
    return "unknown";
}

void RecordStream::Frame(uint32_t timeMs, size_t size)
{
    // Time never runs backwards in a file, even if a caller's clock does.
    const uint32_t at = timeMs < _lastMs ? _lastMs : timeMs;
    _w.Varint(at - _lastMs);
    _w.Varint(static_cast<uint32_t>(size));
    _lastMs = at;
}

void RecordStream::Add(uint32_t timeMs, const uint8_t* message, size_t size)
{
    if (size == 0 || size > kMaxRecord) return;
    Frame(timeMs, size);
    _w.MutableBytes().insert(_w.MutableBytes().end(), message, message + size);
}

void RecordStream::AddCall(uint32_t timeMs, const std::vector<uint8_t>& entry, CallTarget target, int16_t targetPlayer)
{
    if (entry.empty()) return;
    const bool toOne = target == CallTarget::Player;
    const size_t size = 1 + entry.size() + (toOne ? 2 : 0);
    if (size > kMaxRecord) return;
    Frame(timeMs, size);
    _w.U8(static_cast<uint8_t>(RecordKind::Call));
    _w.MutableBytes().insert(_w.MutableBytes().end(), entry.begin(), entry.end());
    if (toOne) _w.I16(targetPlayer);  // where RecordedCall's Fields put it
}

std::vector<uint8_t> RecordStream::Take()
{
    std::vector<uint8_t> out;
    out.swap(_w.MutableBytes());
    return out;
}

}  // namespace common::recording
