#pragma once
// Reads a battle's recording back, record by record, from a file or from bytes. Everything
// in it is taken as hostile: sizes are bounded, a record that does not decode ends the
// reading with a clear error, and a file cut short (the node stopped mid-battle) reads up to
// its last whole record and says so.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/recording/BattleRecord.h"

struct ZSTD_DCtx_s;

namespace common::recording {

class BattleReader {
public:
    enum class End : uint8_t {
        Reading,    // records may follow
        Closed,     // the closing record was read
        Truncated,  // the file stops before its closing record
        Corrupt,    // something in it does not decode
    };

    // A reader past the header, or none and why (not a recording, another format version,
    // a damaged or missing header).
    static std::unique_ptr<BattleReader> Open(const std::string& path, std::string& error);
    static std::unique_ptr<BattleReader> FromBytes(std::string bytes, std::string& error);
    ~BattleReader();
    BattleReader(const BattleReader&) = delete;
    BattleReader& operator=(const BattleReader&) = delete;

    const BattleHeader& Header() const { return _header; }
    // The next record, or none at the end (EndReason and Error say which end).
    std::optional<BattleEvent> Next();
    End EndReason() const { return _end; }
    bool Truncated() const { return _end == End::Truncated; }
    // Why it ended, for a truncated or corrupt file; empty otherwise.
    const std::string& Error() const { return _error; }
    // Records read so far, the header's included.
    uint64_t RecordsRead() const { return _records; }

private:
    explicit BattleReader(std::unique_ptr<std::istream> in);
    bool Start(std::string& error);
    enum class Parse { Ok, NeedMore, Bad };
    // The next framed record at the front of what is decompressed; points into the buffer.
    Parse Frame(uint32_t& deltaMs, const uint8_t*& message, size_t& size);
    // The next framed record, decompressing more as needed; false at the end.
    bool NextFrame(uint32_t& deltaMs, const uint8_t*& message, size_t& size);
    // More decompressed bytes; false at the end of the input or on damage.
    bool Fill();
    void Stop(End end, std::string why);

    std::unique_ptr<std::istream> _in;
    ZSTD_DCtx_s* _dctx;
    std::vector<char> _inBuf;
    size_t _inPos = 0, _inSize = 0;
    std::vector<uint8_t> _buf;
    size_t _pos = 0;
    bool _frameOpen = false;     // the input ended inside a compressed frame
    bool _outputPending = false;  // zstd may hold output it had no room for
    BattleHeader _header;
    uint64_t _timeMs = 0;
    uint64_t _records = 0;
    End _end = End::Reading;
    std::string _error;
};

const char* EndName(BattleReader::End end);

}  // namespace common::recording
