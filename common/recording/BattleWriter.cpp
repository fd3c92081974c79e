#include "common/recording/BattleWriter.h"

#include <zstd.h>

#include <cerrno>
#include <cstring>

namespace common::recording {

FrameCompressor::FrameCompressor(int level) : _cctx(ZSTD_createCCtx())
{
    if (!_cctx) return;
    ZSTD_CCtx_setParameter(_cctx, ZSTD_c_compressionLevel, level);
    // A damaged frame is told from a good one by its checksum, not by what it decodes to.
    ZSTD_CCtx_setParameter(_cctx, ZSTD_c_checksumFlag, 1);
}

FrameCompressor::~FrameCompressor() { ZSTD_freeCCtx(_cctx); }

bool FrameCompressor::Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    if (!_cctx) return false;
    out.resize(ZSTD_compressBound(size));
    const size_t n = ZSTD_compress2(_cctx, out.data(), out.size(), data, size);
    if (ZSTD_isError(n)) return false;
    out.resize(n);
    return true;
}

BattleWriter::BattleWriter(std::FILE* file, std::string path, FrameCompressor& compressor)
    : _file(file), _path(std::move(path)), _compressor(compressor)
{
}

BattleWriter::~BattleWriter() { std::fclose(_file); }

std::unique_ptr<BattleWriter> BattleWriter::Create(const std::string& path, const BattleHeader& header,
                                                   FrameCompressor& compressor, std::string& error)
{
    RecordStream first;
    first.AddRecord(0, header);
    if (first.Empty()) {
        error = "the battle's header is over its limits";
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "wbx");  // x: never over an existing file
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<BattleWriter> w(new BattleWriter(file, path, compressor));
    std::vector<uint8_t> start(std::begin(kMagic), std::end(kMagic));
    start.push_back(kFormatVersion);
    const std::vector<uint8_t> framed = first.Take();
    start.insert(start.end(), framed.begin(), framed.end());
    if (!w->WriteFrame(start.data(), start.size(), UINT64_MAX)) {
        error = w->Error();
        return nullptr;
    }
    return w;
}

bool BattleWriter::Write(const std::vector<uint8_t>& framed, uint64_t limit)
{
    if (framed.empty()) return true;
    return WriteFrame(framed.data(), framed.size(), limit);
}

bool BattleWriter::WriteFrame(const uint8_t* data, size_t size, uint64_t limit)
{
    _overLimit = false;
    if (!_compressor.Compress(data, size, _frame)) {
        _error = "cannot compress a frame of " + _path;
        return false;
    }
    if (_frame.size() > limit || _written > limit - _frame.size()) {
        _overLimit = true;
        _error = _path + " would pass its bound of " + std::to_string(limit) + " bytes";
        return false;
    }
    // Written whole and flushed, so that a crash leaves only whole frames behind but the last.
    if (std::fwrite(_frame.data(), 1, _frame.size(), _file) != _frame.size() || std::fflush(_file) != 0) {
        _error = "cannot write " + _path + ": " + std::strerror(errno);
        return false;
    }
    _written += _frame.size();
    return true;
}

}  // namespace common::recording
