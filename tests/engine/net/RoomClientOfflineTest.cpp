// A room on one device: one member who is its own master, calls run at once, nothing sent.
#include <gtest/gtest.h>

#include "common/Log.h"
#include "engine/net/RoomClient.h"

using namespace engine::net;
using common::CallTarget;

namespace {

class CountingTransport : public Transport {
public:
    int* sent;
    explicit CountingTransport(int* s) : sent(s) {}
    bool Connect(const std::string&) override { return true; }
    void Send(const std::vector<uint8_t>&, bool) override { ++*sent; }
    void Service(int, const std::function<void(const Event&)>&) override {}
    void Disconnect() override {}
};

// Keeps the room notices in order of arrival, so that both their sequence and any repeats show.
struct Events : RoomListener {
    std::vector<std::string> got;
    void OnCreatedRoom() override { got.push_back("created"); }
    void OnJoinedRoom() override { got.push_back("joined"); }
    void OnLeftRoom() override { got.push_back("left"); }
    void OnDisconnected() override { got.push_back("disconnected"); }
};

}  // namespace

TEST(RoomClientOffline, OneMemberWhoIsMasterAndCallsRunAtOnceWithoutSending)
{
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    int sent = 0;
    RoomClient client(std::make_unique<CountingTransport>(&sent));
    Events events;
    client.AddListener(&events);
    client.SetLocalPlayerName("neko");
    client.SetLocalPlayerProperties({{"n", std::string("ねこ")}});
    std::vector<std::string> calls;
    // The sender is read inside the receiver, while the call is being run, and is stored next to
    // the call's name.
    client.SetCallReceiver([&](const common::RemoteCall& c, const common::ValueList&) {
        calls.push_back(std::string(c.name) + "/" + std::to_string(client.CurrentCallSender()));
    });

    ASSERT_TRUE(client.StartOfflineRoom("practice"));
    // A second start is refused while the first room is open.
    EXPECT_FALSE(client.StartOfflineRoom("again"));
    EXPECT_TRUE(client.InRoom());
    EXPECT_TRUE(client.IsOffline());
    EXPECT_EQ(client.LocalNumber(), 1);
    EXPECT_TRUE(client.IsMasterClient());
    ASSERT_EQ(client.Players().size(), 1u);
    EXPECT_EQ(client.Players()[0].name, "neko");
    EXPECT_TRUE(client.Players()[0].isLocal);
    EXPECT_EQ(std::get<std::string>(client.Players()[0].properties.at("n")), "ねこ");
    EXPECT_FALSE(client.Connect("127.0.0.1:1", "app", "1", "t")) << "busy with the offline room";

    // The room's state can be read straight after the start, but listeners hear of it only from
    // Service.
    client.Service();
    EXPECT_EQ(events.got, (std::vector<std::string>{"created", "joined"}));
    client.Service();
    EXPECT_EQ(events.got.size(), 2u) << "announced once";

    // All, the master and oneself run here inside the call; others reach nobody.
    EXPECT_TRUE(client.Call("RPCJump", CallTarget::All, {int16_t(1)}));
    EXPECT_TRUE(client.Call("RPCSpawnRequest", CallTarget::MasterClient, {int16_t(3), int64_t(0)}));
    EXPECT_TRUE(client.Call("RPCSyncItemBox", CallTarget::Player,
                            {std::vector<int16_t>{}, std::vector<int16_t>{}}, 1));
    // Accepted although no other member exists: the result tells that the call was allowed, not
    // that someone ran it.
    EXPECT_TRUE(client.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(1), int64_t(5)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"RPCJump/1", "RPCSpawnRequest/1", "RPCSyncItemBox/1"}));
    // The table still holds: a message about another tank is not ours to send.
    EXPECT_FALSE(client.Call("RPCJump", CallTarget::All, {int16_t(2)}));
    EXPECT_EQ(calls.size(), 3u);

    // Offline, property changes can be read back at once, without a Service call.
    client.SetLocalPlayerProperties({{"n", std::string("くろ")}});
    EXPECT_EQ(std::get<std::string>(client.FindPlayer(1)->properties.at("n")), "くろ");
    EXPECT_TRUE(client.SetRoomProperties({{"r", int32_t(-1)}}));
    EXPECT_EQ(std::get<int32_t>(client.RoomProperties().at("r")), -1);

    // Leaving resets the number to -1 immediately; the "left" notice waits for the next Service.
    ASSERT_TRUE(client.LeaveRoom());
    EXPECT_FALSE(client.InRoom());
    EXPECT_EQ(client.LocalNumber(), -1);
    EXPECT_FALSE(client.Call("RPCJump", CallTarget::All, {int16_t(1)}));
    client.Service();
    EXPECT_EQ(events.got.back(), "left");
    EXPECT_EQ(sent, 0) << "nothing went to the network";

    // Afterwards the client connects as usual.
    EXPECT_TRUE(client.Connect("127.0.0.1:1", "app", "1", "t"));
    // The listener was declared after the client and is destroyed before it, so it is taken off
    // while both still exist.
    client.RemoveListener(&events);
}
