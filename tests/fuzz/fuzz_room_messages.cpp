// Every room-service message decoder from arbitrary bytes; what decodes re-encodes alike.
#include <cstddef>
#include <cstdint>

#include "common/RoomProtocol.h"

using namespace common::room;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto same = [&](const std::vector<uint8_t>& bytes) {
        if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data)) __builtin_trap();
    };
    if (auto m = Decode<Hello>(data, size)) same(Encode(*m));
    if (auto m = Decode<CreateRoom>(data, size)) same(Encode(*m));
    if (auto m = Decode<JoinRoom>(data, size)) same(Encode(*m));
    Decode<SetPlayerProperties>(data, size);
    Decode<SetRoomProperties>(data, size);
    if (auto m = Decode<CallRequest>(data, size)) {
        same(Encode(*m));
        // What the relay passes on decodes again, whenever the table allows it.
        if (common::CheckRemoteCall(m->method, m->target, m->args, 3, 2) == common::CallVerdict::Ok) {
            auto relayed = Encode(CallsDelivered{{Stamped(3, *m)}});
            if (!Decode<CallsDelivered>(relayed.data(), relayed.size())) __builtin_trap();
        }
    }
    Decode<Welcome>(data, size);
    Decode<Refused>(data, size);
    Decode<RoomList>(data, size);
    if (auto m = Decode<RoomListChanged>(data, size)) same(Encode(*m));
    if (auto m = Decode<Joined>(data, size)) same(Encode(*m));
    Decode<JoinFailed>(data, size);
    Decode<PlayerEntered>(data, size);
    Decode<PlayerLeft>(data, size);
    Decode<MasterChanged>(data, size);
    Decode<RoomPropertiesChanged>(data, size);
    Decode<PlayerPropertiesChanged>(data, size);
    if (auto m = Decode<CallDelivered>(data, size)) same(Encode(*m));
    if (auto m = Decode<CallsDelivered>(data, size)) {
        same(Encode(*m));
        for (const auto& c : m->calls) common::CheckRemoteCall(c.method, c.target, c.args, c.sender, 2);
    }
    // And as each side reads a packet: one of the messages meant for it.
    common::DecodeOneOf<Request>(data, size);
    common::DecodeOneOf<Notice>(data, size);
    common::DecodeOneOf<RoomEvent>(data, size);
    return 0;
}
