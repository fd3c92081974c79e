#include "common/recording/BattleReader.h"

#include <zstd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace common::recording {

namespace {
constexpr size_t kInputChunk = 64 * 1024;
constexpr size_t kOutputChunk = 64 * 1024;
// The writer's level keeps its window far below this; a larger one is refused, not allocated.
constexpr int kMaxWindowLog = 22;
constexpr size_t kMaxVarintBytes = 5;

std::string Seconds(uint64_t ms)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << static_cast<double>(ms) / 1000.0 << " s";
    return s.str();
}
}  // namespace

const char* EndName(BattleReader::End end)
{
    switch (end) {
    case BattleReader::End::Reading: return "reading";
    case BattleReader::End::Closed: return "closed";
    case BattleReader::End::Truncated: return "truncated";
    case BattleReader::End::Corrupt: return "corrupt";
    }
    return "unknown";
}

BattleReader::BattleReader(std::unique_ptr<std::istream> in)
    : _in(std::move(in)), _dctx(ZSTD_createDCtx()), _inBuf(kInputChunk)
{
    if (_dctx) ZSTD_DCtx_setParameter(_dctx, ZSTD_d_windowLogMax, kMaxWindowLog);
}

BattleReader::~BattleReader() { ZSTD_freeDCtx(_dctx); }

std::unique_ptr<BattleReader> BattleReader::Open(const std::string& path, std::string& error)
{
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<BattleReader> r(new BattleReader(std::move(file)));
    if (!r->Start(error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return r;
}

std::unique_ptr<BattleReader> BattleReader::FromBytes(std::string bytes, std::string& error)
{
    std::unique_ptr<BattleReader> r(new BattleReader(std::make_unique<std::istringstream>(std::move(bytes))));
    if (!r->Start(error)) return nullptr;
    return r;
}

bool BattleReader::Start(std::string& error)
{
    if (!_dctx) {
        error = "out of memory";
        return false;
    }
    const size_t lead = sizeof(kMagic) + 1;
    while (_buf.size() < lead && Fill()) {
    }
    if (_end == End::Corrupt) {
        error = "not a battle recording (" + _error + ")";
        return false;
    }
    if (_buf.size() < lead) {
        error = _buf.empty() && !_frameOpen ? "empty file, not a battle recording" : "the file stops before its header";
        return false;
    }
    if (std::memcmp(_buf.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "not a battle recording";
        return false;
    }
    if (_buf[sizeof(kMagic)] != kFormatVersion) {
        error = "a recording of format version " + std::to_string(_buf[sizeof(kMagic)]) + "; this program reads " +
                std::to_string(kFormatVersion);
        return false;
    }
    _pos = lead;
    uint32_t delta = 0;
    const uint8_t* message = nullptr;
    size_t size = 0;
    if (!NextFrame(delta, message, size)) {
        error = _end == End::Corrupt ? _error : "the file stops before its header";
        return false;
    }
    auto header = Decode<BattleHeader>(message, size);
    if (!header || delta != 0) {
        error = "its header does not decode";
        return false;
    }
    _pos += size;
    _header = std::move(*header);
    _records = 1;
    return true;
}

void BattleReader::Stop(End end, std::string why)
{
    _end = end;
    _error = std::move(why);
}

bool BattleReader::Fill()
{
    if (_end != End::Reading) return false;
    // What was read is dropped, so the buffer holds at most one record and one chunk.
    _buf.erase(_buf.begin(), _buf.begin() + static_cast<std::ptrdiff_t>(_pos));
    _pos = 0;
    for (;;) {
        if (_inPos == _inSize && !_outputPending) {
            _in->read(_inBuf.data(), static_cast<std::streamsize>(_inBuf.size()));
            _inSize = static_cast<size_t>(_in->gcount());
            _inPos = 0;
            if (_inSize == 0) return false;
        }
        const size_t old = _buf.size();
        _buf.resize(old + kOutputChunk);
        ZSTD_outBuffer out{_buf.data() + old, kOutputChunk, 0};
        ZSTD_inBuffer in{_inBuf.data(), _inSize, _inPos};
        const size_t hint = ZSTD_decompressStream(_dctx, &out, &in);
        _inPos = in.pos;
        _buf.resize(old + out.pos);
        if (ZSTD_isError(hint)) {
            Stop(End::Corrupt, std::string("damaged compressed data: ") + ZSTD_getErrorName(hint));
            return false;
        }
        _frameOpen = hint != 0;
        _outputPending = out.pos == out.size;
        if (out.pos > 0) return true;
    }
}

BattleReader::Parse BattleReader::Frame(uint32_t& deltaMs, const uint8_t*& message, size_t& size)
{
    size_t at = _pos;
    auto varint = [&](uint32_t& v) {
        uint64_t value = 0;
        for (size_t i = 0; i < kMaxVarintBytes; ++i) {
            if (at == _buf.size()) return Parse::NeedMore;
            const uint8_t b = _buf[at++];
            value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) {
                if ((b == 0 && i > 0) || value > UINT32_MAX) return Parse::Bad;
                v = static_cast<uint32_t>(value);
                return Parse::Ok;
            }
        }
        return Parse::Bad;
    };
    uint32_t length = 0;
    if (Parse p = varint(deltaMs); p != Parse::Ok) return p;
    if (Parse p = varint(length); p != Parse::Ok) return p;
    if (length == 0 || length > kMaxRecord) return Parse::Bad;
    if (_buf.size() - at < length) return Parse::NeedMore;
    _pos = at;
    message = _buf.data() + at;
    size = length;
    return Parse::Ok;
}

bool BattleReader::NextFrame(uint32_t& deltaMs, const uint8_t*& message, size_t& size)
{
    for (;;) {
        const Parse p = Frame(deltaMs, message, size);
        if (p == Parse::Ok) return true;
        if (p == Parse::Bad) {
            Stop(End::Corrupt, "record " + std::to_string(_records + 1) + " has a damaged length or time");
            return false;
        }
        if (!Fill()) {
            if (_end != End::Reading) return false;
            const bool partial = _pos < _buf.size() || _frameOpen;
            Stop(End::Truncated, "the recording stops at " + Seconds(_timeMs) + ", after " + std::to_string(_records) +
                                     " records, " +
                                     (partial ? "in the middle of a record" : "without its closing record"));
            return false;
        }
    }
}

std::optional<BattleEvent> BattleReader::Next()
{
    if (_end != End::Reading) return std::nullopt;
    uint32_t delta = 0;
    const uint8_t* message = nullptr;
    size_t size = 0;
    if (!NextFrame(delta, message, size)) return std::nullopt;
    auto record = DecodeOneOf<Record>(message, size);
    if (!record) {
        Stop(End::Corrupt, "record " + std::to_string(_records + 1) + " (kind " + std::to_string(message[0]) +
                               ") does not decode");
        return std::nullopt;
    }
    _pos += size;
    if (_timeMs + delta > UINT32_MAX) {
        Stop(End::Corrupt, "record " + std::to_string(_records + 1) + " is past the longest battle a file holds");
        return std::nullopt;
    }
    _timeMs += delta;
    ++_records;
    if (std::holds_alternative<BattleClosed>(*record)) _end = End::Closed;
    return BattleEvent{static_cast<uint32_t>(_timeMs), std::move(*record)};
}

}  // namespace common::recording
