// Every chat-service message decoder from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "common/ChatProtocol.h"

using namespace common::chat;

// Most results are dropped, since those decoders only have to survive the input. A decoded message
// must also encode back to the input's length; only the size is compared, not the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodeHello(data, size);
    DecodeChannels(Kind::Subscribe, data, size);
    DecodeChannels(Kind::Unsubscribe, data, size);
    DecodeChannels(Kind::Unsubscribed, data, size);
    DecodePublish(data, size);
    DecodeRefused(data, size);
    DecodeSubscribed(data, size);
    DecodeWelcome(data, size);
    if (auto m = DecodeMessage(data, size)) {
        auto again = Encode(*m);
        if (again.size() != size) __builtin_trap();
    }
    return 0;
}
