// The real chat service with several client-library instances.
#include <gtest/gtest.h>

#include <memory>

#include "tests/integration/Chatter.h"
#include "tests/integration/DatagramFlood.h"
#include "tests/integration/ProcessHarness.h"

using namespace engine::net;
using testing_support::Chatter;
using testing_support::PumpUntil;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

TEST(ChatService, SubscribePublishUnsubscribeWithStampedSenders)
{
    ServerProcess server("chat");
    // Held by pointer because each client keeps the address of its listener, and the references
    // returned by add must survive the vector growing.
    std::vector<std::unique_ptr<Chatter>> all;
    // user is what the client says it is and login is what the ticket proves; the impostor below
    // is made by letting the two differ.
    auto add = [&](const std::string& user, const std::string& login, bool gm) -> Chatter& {
        all.push_back(std::make_unique<Chatter>());
        EXPECT_TRUE(all.back()->client.Connect(server.Address(), "pomtaro-chat", "1.0.5", user, SignedTicket(login, gm)));
        return *all.back();
    };
    auto pump = [&] {
        for (auto& c : all) c->client.Service(0);
    };
    Chatter& x = add("neko01", "neko01", false);
    Chatter& gm = add("master", "master", true);
    Chatter& impostor = add("master", "neko03", false);  // a user id that is not the ticket's
    ASSERT_TRUE(PumpUntil(pump, [&] { return x.connected && gm.connected && impostor.failure; }));
    EXPECT_EQ(*impostor.failure, ChatReason::WrongUser);

    ASSERT_TRUE(x.client.Subscribe({"lobby1"}));
    ASSERT_TRUE(gm.client.Subscribe({"lobby1"}));
    // Both must hold the channel before anyone publishes, or a message could be handed out while
    // one of them is not yet in it.
    ASSERT_TRUE(PumpUntil(pump, [&] { return x.subscribed.size() == 1 && gm.subscribed.size() == 1; }));
    EXPECT_TRUE(x.results[0]);

    // The text claims another sender; the stamp says who really sent it.
    ASSERT_TRUE(x.client.PublishMessage("lobby1", "n:ねこ\r\nl:master\r\ns:hi\r\ng:1"));
    ASSERT_TRUE(gm.client.PublishMessage("lobby1", "from gm"));
    // Two messages are expected on each side because a publisher also receives its own.
    ASSERT_TRUE(PumpUntil(pump, [&] { return x.got.size() == 2 && gm.got.size() == 2; }));
    // The messages come from two connections, so no order is assumed and each is recognised by its
    // text.
    for (auto& g : gm.got) {
        EXPECT_EQ(g.channel, "lobby1");
        if (g.text == "from gm") {
            EXPECT_EQ(g.sender, "master");
            EXPECT_TRUE(g.gm);
        } else {
            // Sender and gm mark come from the ticket, so the l:master and g:1 written into the
            // text change neither.
            EXPECT_EQ(g.sender, "neko01");
            EXPECT_FALSE(g.gm);
        }
    }

    // After unsubscribing nothing more arrives from that channel.
    ASSERT_TRUE(x.client.Unsubscribe({"lobby1"}));
    ASSERT_TRUE(x.client.Subscribe({"room-a"}));
    ASSERT_TRUE(gm.client.Subscribe({"room-a"}));
    // The count of gm is 2 because lobby1 is still in its list.
    ASSERT_TRUE(PumpUntil(pump, [&] { return x.unsubscribed.size() == 1 && gm.subscribed.size() == 2; }));
    // Sent ahead of the message to room-a by the same client, so had it been delivered to x, it
    // would have been there before "here".
    ASSERT_TRUE(gm.client.PublishMessage("lobby1", "gone"));
    ASSERT_TRUE(gm.client.PublishMessage("room-a", "here"));
    ASSERT_TRUE(PumpUntil(pump, [&] { return x.got.size() == 3; }));
    EXPECT_EQ(x.got.back().text, "here");
    EXPECT_EQ(x.got.back().channel, "room-a");

    // Publishing into a channel one does not hold reaches nobody.
    ASSERT_TRUE(x.client.PublishMessage("lobby1", "sneak"));
    ASSERT_TRUE(x.client.PublishMessage("room-a", "after"));
    // gm still holds lobby1 and would receive a message published there. It has the first two,
    // "gone", "here" and "after", which makes five; "sneak" would have taken the place of "after".
    ASSERT_TRUE(PumpUntil(pump, [&] { return gm.got.size() == 5; }));
    EXPECT_EQ(gm.got.back().text, "after");
    EXPECT_EQ(gm.got[3].text, "here");
}

// One client publishes far more than its allowance while another sends a single message, which
// must still arrive.
TEST(ChatService, PublishFloodIsCut)
{
    // The rate is set here so that the number of messages let through can be predicted.
    ServerProcess server("chat", {{"POMTARO_CHAT_PUBLISH_RATE", "6"}});
    Chatter a, b;
    ASSERT_TRUE(a.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko01", SignedTicket("neko01", false)));
    ASSERT_TRUE(b.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko02", SignedTicket("neko02", false)));
    auto pump = [&] { a.client.Service(0); b.client.Service(0); };
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.connected && b.connected; }));
    a.client.Subscribe({"c"});
    b.client.Subscribe({"c"});
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.subscribed.size() == 1 && b.subscribed.size() == 1; }));
    for (int i = 0; i < 20; ++i) a.client.PublishMessage("c", "spam" + std::to_string(i));
    // Sent by b on its own connection, so its arrival shows that a's flood does not use up what
    // others may send.
    b.client.PublishMessage("c", "end");
    ASSERT_TRUE(PumpUntil(pump, [&] {
        for (auto& g : b.got)
            if (g.text == "end") return true;
        return false;
    }));
    // One more round, so that messages arriving just behind "end" are counted too.
    pump();
    // One for "end" and at most four of the twenty from a, so at most five in all.
    EXPECT_LE(b.got.size(), 1u + 4u) << "a burst of 3, and at most a token more while sending";
}

// Both clients carry the same account. The later one must be let in and the earlier one told that
// it was disconnected.
TEST(ChatService, SecondHelloOfAnAccountReplacesTheFirst)
{
    ServerProcess server("chat");
    Chatter first, second;
    auto pump = [&] { first.client.Service(0); second.client.Service(0); };
    ASSERT_TRUE(first.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko01", SignedTicket("neko01")));
    ASSERT_TRUE(PumpUntil(pump, [&] { return first.connected; }));
    ASSERT_TRUE(second.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko01", SignedTicket("neko01")));
    ASSERT_TRUE(PumpUntil(pump, [&] { return second.connected && first.disconnected; }));
    // Being connected is not enough: the newcomer must also be served after the old connection has
    // been dropped.
    ASSERT_TRUE(second.client.Subscribe({"c"}));
    ASSERT_TRUE(PumpUntil(pump, [&] { return second.subscribed.size() == 1; }));
}

TEST(ChatService, ChannelRequestFloodIsCut)
{
    ServerProcess server("chat");
    Chatter a;
    auto pump = [&] { a.client.Service(0); };
    ASSERT_TRUE(a.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko01", SignedTicket("neko01")));
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.connected; }));
    // Two requests a round make 400, spread over four channel names.
    for (int i = 0; i < 200; ++i) {
        a.client.Subscribe({"c" + std::to_string(i % 4)});
        a.client.Unsubscribe({"c" + std::to_string(i % 4)});
    }
    // Answers stop once the burst is spent; a marker sent later gets through.
    bool marker = false;
    // The marker request can itself be dropped while the allowance is spent, so it is repeated, up
    // to 40 times with half a second of waiting each, about 20 seconds in all.
    for (int tries = 0; tries < 40 && !marker; ++tries) {
        a.client.Subscribe({"marker"});
        marker = PumpUntil(pump, [&] { return !a.subscribed.empty() && a.subscribed.back() == "marker"; }, 0.5);
    }
    ASSERT_TRUE(marker);
    // Counts every answer received, the marker's included: fewer than 60 for over 400 requests.
    EXPECT_LT(a.subscribed.size() + a.unsubscribed.size(), 60u) << "a flood is not answered request by request";
    // Too many requests are left unanswered, but the client keeps its connection.
    EXPECT_FALSE(a.disconnected);
}

TEST(ChatService, EmptyDatagramFloodLeavesChattersServed)
{
    // Declared before the flood, so the flood ends before the server it is aimed at is stopped.
    ServerProcess server("chat");
    // About 20,000 empty datagrams a second for as long as the chatters need.
    testing_support::DatagramFlood flood(server.Port(), 20000);
    Chatter a, b;
    auto pump = [&] { a.client.Service(0); b.client.Service(0); };
    ASSERT_TRUE(a.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko01", SignedTicket("neko01")));
    ASSERT_TRUE(b.client.Connect(server.Address(), "pomtaro-chat", "1.0.5", "neko02", SignedTicket("neko02")));
    // Connecting, subscribing and publishing all have to succeed while the flood runs, within the
    // usual time limits.
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.connected && b.connected; }));
    a.client.Subscribe({"c"});
    b.client.Subscribe({"c"});
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.subscribed.size() == 1 && b.subscribed.size() == 1; }));
    ASSERT_TRUE(a.client.PublishMessage("c", "hello"));
    ASSERT_TRUE(PumpUntil(pump, [&] { return !b.got.empty(); }));
    EXPECT_EQ(b.got[0].text, "hello");
    // Without this the test would also pass if the flood had sent nothing.
    EXPECT_GT(flood.Sent(), 0u);
}
