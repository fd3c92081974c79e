// A recorded room played through the room library: the client joins as a spectator, the
// recorded members and calls arrive as the clock reaches them, with their stamped senders,
// and whatever the spectator sends goes nowhere.
#include <gtest/gtest.h>

#include "common/Log.h"
#include "engine/net/ReplayTransport.h"
#include "engine/net/RoomClient.h"

using namespace engine::net;
namespace room = common::room;
namespace rpc = common::rpc;

namespace {

class ScriptedRoom : public RecordedRoom {
public:
    std::vector<std::pair<double, std::vector<uint8_t>>> events;
    size_t next = 0;
    room::Joined Opening() override
    {
        room::Joined j;
        j.name = "ねこ部屋";
        j.capacity = 8;
        j.masterNumber = 1;
        return j;
    }
    std::optional<std::vector<uint8_t>> NextDue(double now) override
    {
        if (next == events.size() || events[next].first > now) return std::nullopt;
        return events[next++].second;
    }
};

struct Events : RoomListener {
    std::vector<std::string> got;
    void OnJoinedLobby() override { got.push_back("lobby"); }
    void OnJoinedRoom() override { got.push_back("joined"); }
    void OnPlayerEntered(const RoomPlayer& p) override { got.push_back("entered " + p.name); }
    void OnPlayerLeft(const RoomPlayer& p) override { got.push_back("left " + p.name); }
    void OnMasterClientSwitched(const RoomPlayer& p) override { got.push_back("master " + p.name); }
    void OnLeftRoom() override { got.push_back("left room"); }
};

room::CallDelivered Call(int16_t sender, int method, common::ValueList args, common::CallTarget target)
{
    room::CallDelivered c;
    c.sender = sender;
    c.method = static_cast<uint16_t>(method);
    c.target = target;
    c.args = std::move(args);
    return c;
}

}  // namespace

TEST(ReplayTransport, TheSpectatorSeesTheRecordedRoomOnTheClock)
{
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    auto recorded = std::make_shared<ScriptedRoom>();
    recorded->events = {
        {0.0, room::Encode(room::PlayerEntered{{1, "tama", {}, false}})},
        {0.5, room::Encode(room::PlayerEntered{{2, "mike", {}, false}})},
        {1.0, room::Encode(Call(2, rpc::Jump::kIndex, {int16_t{2}}, common::CallTarget::All))},
        {1.0, room::Encode(Call(1, rpc::Jump::kIndex, {int16_t{2}}, common::CallTarget::All))},  // not its tank
        {2.0, room::Encode(room::PlayerLeft{1})},
        {2.0, room::Encode(room::MasterChanged{2})},
    };
    double now = 0;
    RoomClient client(std::make_unique<ReplayTransport>(recorded, [&now] { return now; }));
    Events events;
    client.AddListener(&events);
    std::vector<std::string> calls;
    client.SetCallReceiver([&](const common::RemoteCall& c, const common::ValueList&) {
        calls.push_back(std::string(c.name) + " from " + std::to_string(client.CurrentCallSender()));
    });

    ASSERT_TRUE(client.Connect("replay", "app", "1", ""));
    client.Service();
    ASSERT_TRUE(client.InLobby());
    EXPECT_TRUE(client.RoomList().empty());
    ASSERT_TRUE(client.JoinRoom("any name", ""));
    client.Service();
    ASSERT_TRUE(client.InRoom());
    EXPECT_EQ(client.RoomName(), "ねこ部屋");
    EXPECT_EQ(client.LocalNumber(), kSpectatorNumber);
    EXPECT_EQ(client.MasterNumber(), 1);
    EXPECT_FALSE(client.IsMasterClient());
    EXPECT_EQ(events.got, (std::vector<std::string>{"lobby", "joined", "entered tama"}));

    now = 0.9;
    client.Service();
    ASSERT_EQ(client.Players().size(), 2u);
    EXPECT_TRUE(calls.empty());
    // The spectator's own calls reach no one and run nowhere: it has no tank.
    EXPECT_FALSE(client.Send(rpc::Jump{2}));
    client.Send(rpc::Vote{true});
    now = 1.5;
    client.Service();
    EXPECT_EQ(calls, (std::vector<std::string>{"RPCJump from 2"}));
    EXPECT_EQ(client.DroppedCalls(), 2u) << "the forged jump, and the spectator's vote run here";

    now = 10;
    client.Service();
    EXPECT_EQ(client.MasterNumber(), 2);
    ASSERT_EQ(client.Players().size(), 1u);
    EXPECT_EQ(events.got.back(), "master mike");

    ASSERT_TRUE(client.LeaveRoom());
    client.Service();
    EXPECT_EQ(events.got.back(), "left room");
    EXPECT_FALSE(client.InRoom());
}

TEST(ReplayTransport, EventsWaitWhileTheClientPausesThem)
{
    auto recorded = std::make_shared<ScriptedRoom>();
    recorded->events = {{0.0, room::Encode(room::PlayerEntered{{1, "tama", {}, false}})}};
    RoomClient client(std::make_unique<ReplayTransport>(recorded, [] { return 5.0; }));
    Events events;
    client.AddListener(&events);
    client.Connect("replay", "app", "1", "");
    client.Service();
    client.SetMessageQueueRunning(false);
    client.JoinRoom("r", "");
    client.Service();
    EXPECT_TRUE(client.Players().empty());
    client.SetMessageQueueRunning(true);
    client.Service();
    ASSERT_EQ(client.Players().size(), 1u);
    EXPECT_EQ(events.got.back(), "entered tama");
}

TEST(ReplayTransport, TakesTheRoomClientsPlaceOnlyWhileDisconnected)
{
    auto recorded = std::make_shared<ScriptedRoom>();
    RoomClient client(nullptr);
    ASSERT_TRUE(client.UseTransport(std::make_unique<ReplayTransport>(recorded, [] { return 0.0; })));
    ASSERT_TRUE(client.Connect("replay", "app", "1", ""));
    EXPECT_FALSE(client.UseTransport(std::make_unique<ReplayTransport>(recorded, [] { return 0.0; })));
    EXPECT_FALSE(client.UseTransport(nullptr));
}
