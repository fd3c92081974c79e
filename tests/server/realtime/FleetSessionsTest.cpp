#include "server/realtime/FleetSessions.h"

#include <gtest/gtest.h>

#include "server/directory/PollLoop.h"
#include "tests/support/RedisServer.h"

using server::FleetSessions;
using server::PeerId;
using server::PollLoop;
using server::RedisClient;
using testing_support::RedisServer;

namespace {

// Two nodes of one service on one loop, each with its own Redis connections.
struct TwoNodes {
    explicit TwoNodes(const RedisServer& redis)
        : url(*server::RedisUrl::Parse(redis.Url())), redisA(loop, url), redisB(loop, url), a(redisA, "chat", "chat-a"),
          b(redisB, "chat", "chat-b")
    {
        redisA.Start();
        redisB.Start();
        EXPECT_TRUE(loop.RunUntil([&] { return Listening(); }, 10));
    }
    bool Listening() const
    {
        return redisA.Ready() && redisB.Ready() && redisA.Subscribed("pomtaro:chat:sessions") &&
               redisB.Subscribed("pomtaro:chat:sessions");
    }
    void Settle() { loop.RunUntil([] { return false; }, 0.2); }

    PollLoop loop;
    server::RedisUrl url;
    RedisClient redisA, redisB;
    FleetSessions a, b;
};

}  // namespace

TEST(FleetSessions, TheNewerClaimWinsEvenWhenTwoCross)
{
    RedisServer redis;
    TwoNodes n(redis);
    // One after the other: the older node lets its session go.
    n.a.Claim("neko01", PeerId{1});
    n.Settle();
    n.b.Claim("neko01", PeerId{2});
    ASSERT_TRUE(n.loop.RunUntil([&] { return !n.a.TakeReplaced().empty(); }, 5));
    n.Settle();
    EXPECT_TRUE(n.b.TakeReplaced().empty());

    // Both at once, before either hears of the other: Redis's order settles it, one goes.
    n.a.Claim("neko02", PeerId{3});
    n.b.Claim("neko02", PeerId{4});
    n.Settle();
    const auto goneA = n.a.TakeReplaced(), goneB = n.b.TakeReplaced();
    EXPECT_EQ(goneA.size() + goneB.size(), 1u);
    // The claim sent first is placed first, so its session is the one that ends.
    EXPECT_EQ(goneA, std::vector<PeerId>{3});

    // A session that has ended is not ended again; other accounts are left alone.
    n.a.Claim("neko03", PeerId{5});
    n.a.Release("neko03", PeerId{5});
    n.b.Claim("neko04", PeerId{6});
    n.Settle();
    n.b.Claim("neko03", PeerId{7});
    n.Settle();
    EXPECT_TRUE(n.a.TakeReplaced().empty());
    EXPECT_TRUE(n.b.TakeReplaced().empty());
}

TEST(FleetSessions, OrderSurvivesARedisRestartAndClaimsMadeWhileItWasAwayAreMadeAgain)
{
    RedisServer redis;
    TwoNodes n(redis);
    n.a.Claim("neko01", PeerId{1});
    n.b.Claim("neko05", PeerId{2});
    n.Settle();
    redis.Kill();
    ASSERT_TRUE(n.loop.RunUntil([&] { return !n.redisA.Ready() && !n.redisB.Ready(); }, 10));
    n.a.Claim("neko05", PeerId{3});  // Redis cannot take it now
    redis.Start();  // empty: the accounts' last places are gone with it
    ASSERT_TRUE(n.loop.RunUntil([&] { return n.Listening(); }, 10));
    n.Settle();
    EXPECT_EQ(n.b.TakeReplaced(), std::vector<PeerId>{2}) << "the claim made while Redis was away";
    n.b.Claim("neko01", PeerId{4});
    ASSERT_TRUE(n.loop.RunUntil([&] { return n.a.TakeReplaced() == std::vector<PeerId>{1}; }, 5));
}
