// Every room-service message decoder from arbitrary bytes; what decodes re-encodes alike.
#include <cstddef>
#include <cstdint>

#include "common/RoomProtocol.h"

using namespace common::room;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A decoded message must encode back to the very bytes it came from, so a decoder that ignored
    // trailing data or accepted a second spelling of a value would trap here.
    auto same = [&](const std::vector<uint8_t>& bytes) {
        if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data)) __builtin_trap();
    };
    if (auto m = DecodeHello(data, size)) same(Encode(*m));
    if (auto m = DecodeCreateRoom(data, size)) same(Encode(*m));
    if (auto m = DecodeJoinRoom(data, size)) same(Encode(*m));
    // Decoders whose result is dropped, here and below, are only required to survive the input.
    DecodeProperties(data, size);
    if (auto m = DecodeCallRequest(data, size)) {
        same(Encode(*m));
        // What the relay passes on decodes again, whenever the table allows it.
        if (common::CheckRemoteCall(m->method, m->target, m->args, 3, 2) == common::CallVerdict::Ok) {
            // The sender stamped here is 3, the same one the check above was given, so the verdict
            // applies to the call being relayed.
            auto relayed = Encode(CallsDelivered{{Stamped(3, *m)}});
            if (!DecodeCallsDelivered(relayed.data(), relayed.size())) __builtin_trap();
        }
    }
    DecodeWelcome(data, size);
    DecodeReason(data, size);
    DecodeRoomList(data, size);
    if (auto m = DecodeRoomListChanged(data, size)) same(Encode(*m));
    if (auto m = DecodeJoined(data, size)) same(Encode(*m));
    DecodeJoinFailed(data, size);
    DecodePlayerEntered(data, size);
    DecodeNumber(data, size);
    DecodePropertiesChanged(data, size);
    if (auto m = DecodeCallDelivered(data, size)) same(Encode(*m));
    if (auto m = DecodeCallsDelivered(data, size)) {
        same(Encode(*m));
        // The verdict is ignored: the check only has to cope with whatever method, target,
        // arguments and sender were decoded.
        for (const auto& c : m->calls) common::CheckRemoteCall(c.method, c.target, c.args, c.sender, 2);
    }
    return 0;
}
