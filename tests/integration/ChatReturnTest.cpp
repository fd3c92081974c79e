// A chat client whose network drops for a while connects to the real chat service again and
// rejoins its channels by itself; past its window it is lost as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/net/ChatClient.h"
#include "tests/integration/ProcessHarness.h"

using namespace engine::net;
using testing_support::PumpUntil;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

class Chatter : public ChatListener {
public:
    explicit Chatter(double window) : client(this, Transport::CreateEnet(3000, nullptr, cut))
    {
        client.SetReturnWindow(window);
    }
    void OnConnected() override { ++connects; }
    void OnDisconnected() override { disconnected = true; }
    void OnGetMessages(const std::string& channel, const std::vector<std::string>&,
                       const std::vector<std::string>& messages, const std::vector<bool>&) override
    {
        for (const auto& m : messages) got.push_back(channel + ":" + m);
    }
    void OnSubscribed(const std::vector<std::string>& c, const std::vector<bool>&) override { subscribes += c.size(); }
    void OnReturning() override { ++returning; }
    void OnReturned() override { ++returned; }

    std::shared_ptr<TrafficCut> cut = std::make_shared<TrafficCut>();
    ChatClient client;
    int connects = 0, returning = 0, returned = 0;
    size_t subscribes = 0;
    bool disconnected = false;
    std::vector<std::string> got;
};

struct ChatReturnTest : ::testing::Test {
    Chatter& Add(const std::string& login, double window)
    {
        all.push_back(std::make_unique<Chatter>(window));
        Chatter& c = *all.back();
        EXPECT_TRUE(c.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", login, SignedTicket(login)));
        EXPECT_TRUE(Until([&] { return c.connects == 1; }));
        EXPECT_TRUE(c.client.Subscribe({"lobby1", "lobby2"}));
        EXPECT_TRUE(Until([&] { return c.subscribes == 2; }));
        return c;
    }
    template <class F> bool Until(F&& f, double seconds = 15)
    {
        return PumpUntil([this] {
            for (auto& c : all) c->client.Service(0);
        }, f, seconds);
    }

    ServerProcess server{"chat"};
    std::vector<std::unique_ptr<Chatter>> all;
};

}  // namespace

TEST_F(ChatReturnTest, ADroppedClientConnectsAgainAndHearsItsChannelsWithoutAskingAgain)
{
    Chatter& a = Add("neko01", 20);
    Chatter& b = Add("neko02", 20);
    a.cut->For(5);
    ASSERT_TRUE(Until([&] { return a.returning == 1; }, 10));
    EXPECT_FALSE(a.client.CanChat());
    ASSERT_TRUE(Until([&] { return a.returned == 1; }, 20));
    EXPECT_FALSE(a.disconnected);
    EXPECT_EQ(a.connects, 1) << "a return, not a new connection";
    // b's texts reach a on both channels it had, once the service has it subscribed again.
    ASSERT_TRUE(Until([&] {
        b.client.PublishMessage("lobby2", "again");
        return !a.got.empty();
    }));
    EXPECT_EQ(a.got.front(), "lobby2:again");
    EXPECT_EQ(a.subscribes, 2u) << "the rejoin is the client's own business";
    EXPECT_TRUE(a.client.PublishMessage("lobby1", "back"));
    ASSERT_TRUE(Until([&] { return std::find(b.got.begin(), b.got.end(), "lobby1:back") != b.got.end(); }));
}

TEST_F(ChatReturnTest, PastItsWindowTheClientIsLostAsBefore)
{
    Chatter& a = Add("neko01", 2);
    a.cut->For(8);
    ASSERT_TRUE(Until([&] { return a.returning == 1; }, 10));
    ASSERT_TRUE(Until([&] { return a.disconnected; }, 10));
    EXPECT_EQ(a.returned, 0);
    EXPECT_EQ(a.client.GetState(), ChatClient::State::Disconnected);
}
