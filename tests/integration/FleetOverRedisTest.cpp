// Two chat nodes and two room nodes sharing a private Redis (directory_url): chat between
// members of different nodes, one publish limit per user over the fleet, one session per
// account over the fleet, and service going on while Redis restarts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/integration/Chatter.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/support/RedisServer.h"

using testing_support::Chatter;
using testing_support::Environment;
using testing_support::PumpUntil;
using testing_support::RawRoomPeer;
using testing_support::RedisServer;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

const char* const kVersion = "1.0.5";

Environment On(const RedisServer& redis, Environment env = {})
{
    env["POMTARO_DIRECTORY_URL"] = redis.Url(2);
    return env;
}

struct ChatNodes {
    explicit ChatNodes(const RedisServer& redis, const Environment& env = {})
        : one("chat", On(redis, env)), two("chat", On(redis, env))
    {
    }
    ServerProcess one, two;
};

// Connects and subscribes; false when the node does not answer.
bool Enter(Chatter& c, const ServerProcess& node, const std::string& login, const std::string& channel, bool gm = false)
{
    if (!c.client.Connect(node.Address(), "pomtaro-chat", kVersion, login, SignedTicket(login, gm))) return false;
    if (!PumpUntil([&] { c.client.Service(0); }, [&] { return c.connected; })) return false;
    const size_t before = c.subscribed.size();
    c.client.Subscribe({channel});
    return PumpUntil([&] { c.client.Service(0); }, [&] { return c.subscribed.size() > before; });
}

// Services every chatter given.
std::function<void()> Pumping(std::vector<Chatter*> all)
{
    return [all] {
        for (Chatter* c : all) c->client.Service(0);
    };
}

// A node's subscription in Redis follows its member's: `from` sends probes, a pause apart,
// until `to` (on another node, or the same) hears one.
bool Probe(Chatter& from, Chatter& to, const std::string& channel)
{
    auto pump = Pumping({&from, &to});
    for (int i = 0; i < 20; ++i) {
        from.client.PublishMessage(channel, "probe");
        if (PumpUntil(pump, [&] { return to.Count("probe") > 0; }, 0.5)) return true;
    }
    return false;
}

}  // namespace

TEST(FleetOverRedis, MembersOfDifferentChatNodesChatWithTheSendersStampedByTheirOwnNode)
{
    RedisServer redis;
    ChatNodes nodes(redis, {{"POMTARO_CHAT_PUBLISH_RATE", "6000"}});
    Chatter a, gm, elsewhere;
    ASSERT_TRUE(Enter(a, nodes.one, "neko01", "lobby1"));
    ASSERT_TRUE(Enter(gm, nodes.two, "master", "lobby1", true));
    ASSERT_TRUE(Enter(elsewhere, nodes.two, "neko03", "lobby2"));
    auto pump = Pumping({&a, &gm, &elsewhere});
    // The sender's own node hands the text on itself, at once, and only once.
    ASSERT_TRUE(a.client.PublishMessage("lobby1", "first"));
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.Count("first") == 1; }));
    ASSERT_TRUE(Probe(a, gm, "lobby1"));

    const std::string forged = "n:ねこ\r\nl:master\r\ns:hi\r\ng:1";  // claims another sender
    ASSERT_TRUE(a.client.PublishMessage("lobby1", forged));
    ASSERT_TRUE(gm.client.PublishMessage("lobby1", "from gm"));
    ASSERT_TRUE(PumpUntil(pump, [&] {
        return a.Count(forged) == 1 && a.Count("from gm") == 1 && gm.Count(forged) == 1 && gm.Count("from gm") == 1;
    }));
    for (const Chatter* c : {&a, &gm})
        for (const auto& g : c->got) {
            if (g.text == "probe" || g.text == "first") continue;
            EXPECT_EQ(g.channel, "lobby1");
            EXPECT_EQ(g.sender, g.text == "from gm" ? "master" : "neko01");
            EXPECT_EQ(g.gm, g.text == "from gm");
        }
    EXPECT_TRUE(elsewhere.got.empty()) << "a channel reaches only its own members";
    EXPECT_EQ(a.Count("first"), 1u);
    EXPECT_EQ(a.Count(forged), 1u);

    // Once its last member there leaves, a node no longer receives the channel.
    ASSERT_TRUE(gm.client.Unsubscribe({"lobby1"}));
    ASSERT_TRUE(PumpUntil(pump, [&] { return gm.unsubscribed.size() == 1; }));
    ASSERT_TRUE(a.client.PublishMessage("lobby1", "after"));
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.Count("after") == 1; }));
    PumpUntil(pump, [] { return false; }, 0.3);
    EXPECT_EQ(gm.Count("after"), 0u);
}

TEST(FleetOverRedis, ChatGoesOnThroughARedisRestart)
{
    RedisServer redis;
    ChatNodes nodes(redis, {{"POMTARO_CHAT_PUBLISH_RATE", "6000"}});
    Chatter a, near, far;
    ASSERT_TRUE(Enter(a, nodes.one, "neko01", "lobby1"));
    ASSERT_TRUE(Enter(near, nodes.one, "neko02", "lobby1"));
    ASSERT_TRUE(Enter(far, nodes.two, "neko03", "lobby1"));
    auto pump = Pumping({&a, &near, &far});
    ASSERT_TRUE(Probe(a, far, "lobby1"));

    // Without Redis a node still serves its own members.
    redis.Kill();
    PumpUntil(pump, [] { return false; }, 0.3);
    ASSERT_TRUE(a.client.PublishMessage("lobby1", "alone"));
    ASSERT_TRUE(PumpUntil(pump, [&] { return near.Count("alone") == 1 && a.Count("alone") == 1; }));

    // Back (empty, on the same port): the nodes reconnect and subscribe again by themselves.
    redis.Start();
    far.got.clear();
    ASSERT_TRUE(Probe(a, far, "lobby1"));
    ASSERT_TRUE(far.client.PublishMessage("lobby1", "back"));
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.Count("back") == 1 && near.Count("back") == 1; }));
    EXPECT_FALSE(a.disconnected || near.disconnected || far.disconnected);
}

TEST(FleetOverRedis, AUsersPublishLimitHoldsAcrossChatNodes)
{
    RedisServer redis;
    ChatNodes nodes(redis, {{"POMTARO_CHAT_PUBLISH_RATE", "6"}});
    Chatter prober, watcher, first, second;
    ASSERT_TRUE(Enter(prober, nodes.two, "neko08", "c"));
    ASSERT_TRUE(Enter(watcher, nodes.two, "neko09", "c"));
    // Node two's subscription in Redis is in place once a text comes back through it.
    ASSERT_TRUE(Probe(prober, prober, "c"));
    ASSERT_TRUE(Enter(first, nodes.one, "neko01", "c"));
    auto spamUntilEnd = [&](Chatter& from, const std::string& end) {
        for (int i = 0; i < 20; ++i) from.client.PublishMessage("c", "spam");
        // The limit is the sender's: another user's text still gets through.
        watcher.client.PublishMessage("c", end);
        // The two nodes' texts are in no order with each other: the spam is given a while more.
        auto pump = Pumping({&from, &watcher});
        if (!PumpUntil(pump, [&] { return watcher.Count(end) == 1; })) return false;
        PumpUntil(pump, [] { return false; }, 0.5);
        return true;
    };
    ASSERT_TRUE(spamUntilEnd(first, "end1"));
    const size_t fromFirst = watcher.Count("spam");
    EXPECT_GE(fromFirst, 1u);
    EXPECT_LE(fromFirst, 4u) << "a burst of 3, and at most a token more while sending";

    // The same user again on the other node (the first session makes way) gets no fresh burst.
    ASSERT_TRUE(Enter(second, nodes.two, "neko01", "c"));
    ASSERT_TRUE(spamUntilEnd(second, "end2"));
    EXPECT_LE(watcher.Count("spam"), 4u) << "one bucket per user over the fleet";
}

TEST(FleetOverRedis, ARoomsCallsGoOnThroughARedisRestart)
{
    RedisServer redis;
    ServerProcess room("room", On(redis));
    RawRoomPeer a(room.Address(), "neko01"), b(room.Address(), "neko02");
    auto pump = [&] {
        a.Pump();
        b.Pump();
    };
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.inLobby && b.inLobby; }));
    a.CreateRoom("r");
    ASSERT_TRUE(PumpUntil(pump, [&] { return a.number == 1; }));
    b.JoinRoom("r");
    ASSERT_TRUE(PumpUntil(pump, [&] { return b.number == 2; }));
    auto relayed = [&](int64_t stamp) {
        b.Call("RPCUpdateTransform", common::CallTarget::Others, {int16_t(2), stamp});
        return PumpUntil(pump, [&] {
            for (const auto& packet : a.delivered)
                for (const auto& call : packet.calls)
                    if (std::get<int64_t>(call.args[1]) == stamp) return true;
            return false;
        });
    };
    ASSERT_TRUE(relayed(1));
    redis.Kill();
    ASSERT_TRUE(relayed(2));
    PumpUntil(pump, [] { return false; }, 0.5);  // the node finds Redis gone and keeps trying
    ASSERT_TRUE(relayed(3));
    redis.Start();
    PumpUntil(pump, [] { return false; }, 0.5);
    ASSERT_TRUE(relayed(4));
    EXPECT_FALSE(a.disconnected || b.disconnected);
}

TEST(FleetOverRedis, ASecondHelloOnAnotherNodeReplacesTheFirstSession)
{
    RedisServer redis;
    ChatNodes chat(redis);
    ServerProcess roomOne("room", On(redis)), roomTwo("room", On(redis));

    RawRoomPeer first(roomOne.Address(), "neko01");
    ASSERT_TRUE(PumpUntil([&] { first.Pump(); }, [&] { return first.welcomed; }));
    RawRoomPeer other(roomOne.Address(), "neko02");
    ASSERT_TRUE(PumpUntil([&] { other.Pump(); }, [&] { return other.welcomed; }));
    RawRoomPeer again(roomTwo.Address(), "neko01");
    ASSERT_TRUE(PumpUntil([&] { first.Pump(); again.Pump(); }, [&] { return again.welcomed && first.disconnected; }));
    ASSERT_TRUE(first.refused);
    EXPECT_EQ(*first.refused, common::room::Reason::Replaced);
    // Only the account's own older session goes.
    PumpUntil([&] { other.Pump(); again.Pump(); }, [] { return false; }, 0.3);
    EXPECT_FALSE(other.disconnected);
    EXPECT_FALSE(again.disconnected);

    Chatter older, newer;
    ASSERT_TRUE(Enter(older, chat.one, "neko01", "c"));
    ASSERT_TRUE(Enter(newer, chat.two, "neko01", "c"));
    ASSERT_TRUE(PumpUntil(Pumping({&older, &newer}), [&] { return older.disconnected; }));
    EXPECT_FALSE(newer.disconnected);
    // And back again: the newest session wins, wherever the older one is.
    Chatter newest;
    ASSERT_TRUE(Enter(newest, chat.one, "neko01", "c"));
    ASSERT_TRUE(PumpUntil(Pumping({&newer, &newest}), [&] { return newer.disconnected; }));
    EXPECT_FALSE(newest.disconnected);
}
