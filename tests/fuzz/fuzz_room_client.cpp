// A room client in a room, fed arbitrary service packets: it must neither crash nor
// deliver a call the table refuses. The input is split into packets at 0xFF 0xFE.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "common/Log.h"
#include "common/RoomProtocol.h"
#include "engine/net/RoomClient.h"

namespace {

class Scripted : public engine::net::Transport {
public:
    std::deque<std::vector<uint8_t>> inbox;
    bool Connect(const std::string&) override { return true; }
    void Send(const std::vector<uint8_t>&, bool) override {}
    void Service(int, const std::function<void(const Event&)>& onEvent) override
    {
        while (!inbox.empty()) {
            // The packet is moved out of the queue before the callback, so the bytes the event
            // points to stay alive until it returns.
            auto b = std::move(inbox.front());
            inbox.pop_front();
            Event e;
            e.bytes = b.data();
            e.size = b.size();
            if (!b.empty()) onEvent(e);
        }
    }
    void Disconnect() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    auto transport = std::make_unique<Scripted>();
    Scripted* t = transport.get();
    engine::net::RoomClient client(std::move(transport));
    client.SetCallReceiver([&](const common::RemoteCall& call, const common::ValueList& args) {
        int index = common::FindRemoteCall(call.name);
        if (!common::ArgumentsMatch(call, args) || index < 0) __builtin_trap();
    });
    client.Connect("127.0.0.1:1", "a", "1", "t");
    t->inbox.push_back(common::room::Encode(common::room::Welcome{"me"}));
    t->inbox.push_back(common::room::Encode(common::room::RoomList{}));
    client.Service();
    client.CreateRoom("r", 16, {}, {}, "");
    common::room::Joined j{true, "r", 16, 2, 1, {}, {}, {{1, "a", {}}, {2, "me", {}}}};
    t->inbox.push_back(common::room::Encode(j));
    client.Service();
    std::vector<uint8_t> packet;
    for (size_t i = 0; i < size; ++i) {
        if (i + 1 < size && data[i] == 0xFF && data[i + 1] == 0xFE) {
            t->inbox.push_back(std::move(packet));
            packet.clear();
            ++i;
        } else {
            packet.push_back(data[i]);
        }
    }
    t->inbox.push_back(std::move(packet));
    client.SetMessageQueueRunning(size % 2 == 0);
    client.Service();
    client.SetMessageQueueRunning(true);
    client.Service();
    return 0;
}
