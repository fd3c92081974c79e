// A battle recording's reader on arbitrary bytes: it reads records or stops with a reason,
// never crashes, and every record it gives back encodes again. The first byte chooses
// between the bytes as a file and the bytes as what a file decompresses to (compressed
// here), so that the fuzzer reaches the records past zstd's checksums.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/recording/BattleReader.h"
#include "common/recording/BattleWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace common::recording;
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        static FrameCompressor zstd(1);
        std::vector<uint8_t> frame;
        if (!zstd.Compress(data + 1, size - 1, frame)) return 0;
        bytes.assign(frame.begin(), frame.end());
    }
    std::string error;
    auto reader = BattleReader::FromBytes(std::move(bytes), error);
    if (!reader) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (common::Encode(reader->Header()).empty()) __builtin_trap();
    while (auto event = reader->Next())
        if (std::visit([](const auto& m) { return common::Encode(m); }, event->record).empty()) __builtin_trap();
    if (reader->EndReason() == BattleReader::End::Reading) __builtin_trap();
    if (reader->EndReason() != BattleReader::End::Closed && reader->Error().empty()) __builtin_trap();
    return 0;
}
