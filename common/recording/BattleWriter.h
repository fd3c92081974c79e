#pragma once
// Writes a battle's recording: the header at creation, then each batch of framed records as
// one zstd frame of its own, flushed at once. A file is only ever appended to, so after a
// crash it reads up to the last batch written.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/recording/BattleRecord.h"

struct ZSTD_CCtx_s;

namespace common::recording {

// One compression context, for every file a thread writes.
class FrameCompressor {
public:
    explicit FrameCompressor(int level = 3);
    ~FrameCompressor();
    FrameCompressor(const FrameCompressor&) = delete;
    FrameCompressor& operator=(const FrameCompressor&) = delete;
    // One checksummed frame of the bytes into `out`; false when zstd fails.
    bool Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

private:
    ZSTD_CCtx_s* _cctx;
};

class BattleWriter {
public:
    // A new file (never one that exists) that starts with the header; none, and why, when it
    // cannot be made.
    static std::unique_ptr<BattleWriter> Create(const std::string& path, const BattleHeader& header,
                                                FrameCompressor& compressor, std::string& error);
    ~BattleWriter();
    BattleWriter(const BattleWriter&) = delete;
    BattleWriter& operator=(const BattleWriter&) = delete;

    // Records framed by a RecordStream, as one frame. False (and Error says why) when the
    // file could not take them, or when they would take it past `limit` bytes (OverLimit:
    // nothing was written).
    bool Write(const std::vector<uint8_t>& framed, uint64_t limit = UINT64_MAX);
    bool OverLimit() const { return _overLimit; }

    uint64_t BytesWritten() const { return _written; }
    const std::string& Path() const { return _path; }
    const std::string& Error() const { return _error; }

private:
    BattleWriter(std::FILE* file, std::string path, FrameCompressor& compressor);
    bool WriteFrame(const uint8_t* data, size_t size, uint64_t limit);

    std::FILE* _file;
    std::string _path;
    FrameCompressor& _compressor;
    std::vector<uint8_t> _frame;
    uint64_t _written = 0;
    bool _overLimit = false;
    std::string _error;
};

}  // namespace common::recording
