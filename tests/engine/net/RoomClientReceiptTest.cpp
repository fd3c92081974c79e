// What a room client does with calls that a faulty or hostile service delivers: the
// table is checked again on receipt. The transport here replays scripted service packets.
#include <gtest/gtest.h>

#include <deque>

#include "common/Log.h"
#include "common/RoomProtocol.h"
#include "engine/net/RoomClient.h"

using namespace engine::net;
namespace room = common::room;
using common::CallTarget;

namespace {

class ScriptedTransport : public Transport {
public:
    std::deque<std::vector<uint8_t>>* inbox;
    bool connectedSent = false;
    explicit ScriptedTransport(std::deque<std::vector<uint8_t>>* in) : inbox(in) {}
    bool Connect(const std::string&) override { return true; }
    void Send(const std::vector<uint8_t>&, bool) override {}
    void Service(int, const std::function<void(const Event&)>& onEvent) override
    {
        while (!inbox->empty()) {
            auto bytes = std::move(inbox->front());
            inbox->pop_front();
            Event e;
            e.bytes = bytes.data();
            e.size = bytes.size();
            onEvent(e);
        }
    }
    void Disconnect() override {}
};

// Member 2 of a room of three whose master is 1.
void EnterRoomOfThree(RoomClient& client, std::deque<std::vector<uint8_t>>& inbox)
{
    ASSERT_TRUE(client.Connect("127.0.0.1:1", "app", "1", "t"));
    inbox.push_back(room::Encode(room::Welcome{"me"}));
    inbox.push_back(room::Encode(room::RoomList{{}}));
    client.Service();
    ASSERT_TRUE(client.CreateRoom("r", 16, {}, {}, ""));
    room::Joined j{true, "r", 16, 2, 1, {}, {}, {{1, "a", {}}, {2, "me", {}}, {3, "c", {}}}};
    inbox.push_back(room::Encode(j));
    client.Service();
    ASSERT_TRUE(client.InRoom());
}

}  // namespace

TEST(RoomClientReceipt, CallsThatBreakTheTableAreDropped)
{
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    std::deque<std::vector<uint8_t>> inbox;
    RoomClient client(std::make_unique<ScriptedTransport>(&inbox));
    std::vector<std::string> got;
    client.SetCallReceiver([&](const common::RemoteCall& c, const common::ValueList&) {
        got.push_back(std::string(c.name) + "/" + std::to_string(client.CurrentCallSender()));
    });
    EnterRoomOfThree(client, inbox);
    if (HasFatalFailure()) return;

    auto call = [](int16_t sender, const char* name, CallTarget t, common::ValueList args) {
        return room::Encode(room::CallDelivered{sender, static_cast<uint16_t>(common::FindRemoteCall(name)), t, args});
    };
    inbox.push_back(call(3, "RPCJump", CallTarget::All, {int16_t(1)}));              // about someone else's tank
    inbox.push_back(call(3, "RPCExecKickOut", CallTarget::All, {int16_t(2)}));       // not from the master
    inbox.push_back(call(3, "RPCJump", CallTarget::All, {int32_t(3)}));              // wrong type
    inbox.push_back(call(9, "RPCVote", CallTarget::All, {true}));                    // not a member
    inbox.push_back(call(3, "RPCJump", CallTarget::All, {int16_t(3)}));              // fine
    inbox.push_back(call(1, "RPCExecKickOut", CallTarget::All, {int16_t(3)}));       // fine: the master
    inbox.push_back(room::Encode(room::MasterChanged{3}));
    inbox.push_back(call(1, "RPCEndVote", CallTarget::All, {false}));                // no longer the master
    inbox.push_back(call(3, "RPCEndVote", CallTarget::All, {false}));                // the new master
    client.Service();
    EXPECT_EQ(got, (std::vector<std::string>{"RPCJump/3", "RPCExecKickOut/1", "RPCEndVote/3"}));
    EXPECT_EQ(client.DroppedCalls(), 5u);

    // A paused client keeps room events in order until it resumes.
    got.clear();
    client.SetMessageQueueRunning(false);
    inbox.push_back(call(3, "RPCJump", CallTarget::All, {int16_t(3)}));
    inbox.push_back(room::Encode(room::PlayerLeft{3}));
    inbox.push_back(call(3, "RPCJump", CallTarget::All, {int16_t(3)}));  // after leaving: dropped
    client.Service();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(client.Players().size(), 3u) << "state follows the dispatch";
    client.SetMessageQueueRunning(true);
    client.Service();
    EXPECT_EQ(got, std::vector<std::string>{"RPCJump/3"});
    EXPECT_EQ(client.Players().size(), 2u);

    // A malformed service message ends the connection rather than being guessed at.
    inbox.push_back({static_cast<uint8_t>(room::Kind::CallDelivered), 1});
    client.Service();
    EXPECT_FALSE(client.IsConnected());
    common::Log::SetThreadSink({});
}

TEST(RoomClientReceipt, BatchedCallsAreCheckedOneByOne)
{
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    std::deque<std::vector<uint8_t>> inbox;
    RoomClient client(std::make_unique<ScriptedTransport>(&inbox));
    std::vector<std::string> got;
    client.SetCallReceiver([&](const common::RemoteCall& c, const common::ValueList& args) {
        got.push_back(std::string(c.name) + "/" + std::to_string(client.CurrentCallSender()) + "/" +
                      std::to_string(std::get<int64_t>(args[1])));
    });
    EnterRoomOfThree(client, inbox);
    if (HasFatalFailure()) return;

    const auto transform = static_cast<uint16_t>(common::FindRemoteCall("RPCUpdateTransform"));
    auto entry = [&](int16_t sender, int16_t tank, int64_t packed) {
        return room::CallEntry{sender, transform, CallTarget::Others, {tank, packed}};
    };
    inbox.push_back(room::Encode(room::CallsDelivered{{
        entry(1, 1, 10),  // fine
        entry(3, 1, 11),  // about someone else's tank
        entry(9, 9, 12),  // not a member
        entry(3, 3, 13),  // fine
    }}));
    client.Service();
    EXPECT_EQ(got, (std::vector<std::string>{"RPCUpdateTransform/1/10", "RPCUpdateTransform/3/13"}));
    EXPECT_EQ(client.DroppedCalls(), 2u);

    // Paused, a batch's entries wait in order with the room's other events.
    got.clear();
    client.SetMessageQueueRunning(false);
    inbox.push_back(room::Encode(room::CallsDelivered{{entry(3, 3, 20), entry(1, 1, 21)}}));
    inbox.push_back(room::Encode(room::PlayerLeft{3}));
    inbox.push_back(room::Encode(room::CallsDelivered{{entry(3, 3, 22), entry(1, 1, 23)}}));  // 3 has left
    client.Service();
    EXPECT_TRUE(got.empty());
    client.SetMessageQueueRunning(true);
    client.Service();
    EXPECT_EQ(got, (std::vector<std::string>{"RPCUpdateTransform/3/20", "RPCUpdateTransform/1/21",
                                             "RPCUpdateTransform/1/23"}));

    // A batch that does not decode ends the connection.
    auto bad = room::Encode(room::CallsDelivered{{entry(1, 1, 30)}});
    bad.push_back(0);
    inbox.push_back(bad);
    client.Service();
    EXPECT_FALSE(client.IsConnected());
    common::Log::SetThreadSink({});
}
