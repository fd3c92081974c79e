// Every chat-service message decoder from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "common/ChatProtocol.h"

using namespace common::chat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Decode<Hello>(data, size);
    Decode<Subscribe>(data, size);
    Decode<Unsubscribe>(data, size);
    Decode<Unsubscribed>(data, size);
    Decode<Publish>(data, size);
    Decode<Refused>(data, size);
    Decode<Subscribed>(data, size);
    Decode<Welcome>(data, size);
    if (auto m = Decode<Message>(data, size)) {
        auto again = Encode(*m);
        if (again.size() != size) __builtin_trap();
    }
    common::DecodeOneOf<Request>(data, size);
    common::DecodeOneOf<Notice>(data, size);
    return 0;
}
