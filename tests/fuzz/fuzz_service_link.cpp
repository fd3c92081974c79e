// The link's messages between the web API and the real-time services from arbitrary text:
// a message either reads whole, within its limits, and writes back to itself, or not at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/ServiceLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto r = common::link::DecodeSyncRequest(text)) {
        if (r->kills.size() > common::link::kMaxKills) __builtin_trap();
        auto again = common::link::DecodeSyncRequest(common::link::Encode(*r));
        if (!again || common::link::Encode(*again) != common::link::Encode(*r)) __builtin_trap();
    }
    if (auto r = common::link::DecodeSyncReply(text))
        if (!common::link::DecodeSyncReply(common::link::Encode(*r))) __builtin_trap();
    common::link::RequestSigned("secret", text, text, 1000);
    return 0;
}
