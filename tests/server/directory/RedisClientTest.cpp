#include "server/directory/RedisClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "server/directory/PollLoop.h"
#include "server/directory/RedisScript.h"
#include "server/realtime/EnetServerHost.h"
#include "tests/support/RedisServer.h"

using server::PollLoop;
using server::RedisClient;
using server::RedisReply;
using server::RedisUrl;
using testing_support::RedisServer;

namespace {

constexpr double kWait = 10;

RedisUrl UrlOf(const RedisServer& redis, int database = 0) { return *RedisUrl::Parse(redis.Url(database)); }

// Sends one command and runs the loop until its reply comes.
RedisReply Call(PollLoop& loop, RedisClient& client, const std::vector<std::string>& args)
{
    std::optional<RedisReply> reply;
    client.Command(args, [&](const RedisReply& r) { reply = r; });
    EXPECT_TRUE(loop.RunUntil([&] { return reply.has_value(); }, kWait)) << args[0] << " got no reply";
    return reply.value_or(RedisReply::Failure("no reply"));
}

struct Started {
    PollLoop loop;
    RedisClient client;
    explicit Started(const RedisUrl& url, RedisClient::Options options = {}) : client(loop, url, options)
    {
        client.Start();
        EXPECT_TRUE(loop.RunUntil([&] { return client.Ready(); }, kWait));
    }
};

}  // namespace

TEST(RedisClient, ArgumentsGoAsTheyAreAndRepliesComeBackTyped)
{
    RedisServer redis;
    Started s(UrlOf(redis));
    // A value that would be several commands if it were ever put into a command text.
    const std::string tricky = std::string("a b\r\nSET injected 1\r\n\0z", 24);
    EXPECT_EQ(Call(s.loop, s.client, {"SET", "key with spaces", tricky}).text, "OK");
    const RedisReply got = Call(s.loop, s.client, {"GET", "key with spaces"});
    EXPECT_EQ(got.type, RedisReply::Type::String);
    EXPECT_EQ(got.text, tricky);
    EXPECT_TRUE(Call(s.loop, s.client, {"GET", "injected"}).IsNil());
    EXPECT_EQ(Call(s.loop, s.client, {"INCRBY", "n", "41"}).integer, 41);
    EXPECT_EQ(Call(s.loop, s.client, {"INCR", "n"}).integer, 42);
    EXPECT_EQ(Call(s.loop, s.client, {"RPUSH", "list", "x", "y"}).integer, 2);
    const RedisReply list = Call(s.loop, s.client, {"LRANGE", "list", "0", "-1"});
    ASSERT_EQ(list.type, RedisReply::Type::Array);
    ASSERT_EQ(list.elements.size(), 2u);
    EXPECT_EQ(list.elements[1].text, "y");
    EXPECT_TRUE(Call(s.loop, s.client, {"INCR", "list"}).IsError());  // wrong type
    // A small Lua script gets its keys and arguments bound too.
    const RedisReply lua = Call(s.loop, s.client,
                                {"EVAL", "return redis.call('INCRBY', KEYS[1], ARGV[1])", "1", "n", "8"});
    EXPECT_EQ(lua.integer, 50);
    EXPECT_TRUE(Call(s.loop, s.client, {}).IsError());
}

TEST(RedisClient, AScriptGoesByItsShaOnceRedisKnowsItAndAgainAfterARestart)
{
    RedisServer redis;
    Started s(UrlOf(redis));
    const server::RedisScript add("return redis.call('INCRBY', KEYS[1], ARGV[1])");
    auto run = [&](const std::string& by) {
        std::optional<RedisReply> reply;
        add.Run(s.client, {"n"}, {by}, [&](const RedisReply& r) { reply = r; });
        EXPECT_TRUE(s.loop.RunUntil([&] { return reply.has_value(); }, kWait));
        return reply.value_or(RedisReply::Failure("no reply")).integer;
    };
    EXPECT_EQ(Call(s.loop, s.client, {"SCRIPT", "EXISTS", add.Sha1()}).elements.at(0).integer, 0);
    EXPECT_EQ(run("2"), 2);
    EXPECT_EQ(Call(s.loop, s.client, {"SCRIPT", "EXISTS", add.Sha1()}).elements.at(0).integer, 1) << "our SHA-1 is Redis's";
    EXPECT_EQ(run("3"), 5);

    redis.Kill();
    ASSERT_TRUE(s.loop.RunUntil([&] { return !s.client.Ready(); }, kWait));
    redis.Start();
    ASSERT_TRUE(s.loop.RunUntil([&] { return s.client.Ready(); }, kWait));
    EXPECT_EQ(run("4"), 4) << "ran once, through its text again";
}

TEST(RedisClient, UsesTheDatabaseOfAUnixSocketUrl)
{
    RedisServer redis(RedisServer::Listen::UnixSocket);
    EXPECT_EQ(redis.Port(), 0);
    Started three(UrlOf(redis, 3)), zero(UrlOf(redis, 0));
    EXPECT_EQ(Call(three.loop, three.client, {"SET", "where", "three"}).text, "OK");
    EXPECT_TRUE(Call(zero.loop, zero.client, {"GET", "where"}).IsNil());
    EXPECT_EQ(Call(three.loop, three.client, {"GET", "where"}).text, "three");
}

TEST(RedisClient, SaysThePasswordOfTheUrl)
{
    RedisServer redis(RedisServer::Listen::Tcp, "neko-pass");
    Started right(UrlOf(redis, 1));
    EXPECT_EQ(Call(right.loop, right.client, {"SET", "k", "v"}).text, "OK");
    RedisUrl wrong = UrlOf(redis, 1);
    wrong.password = "wrong";
    Started refused(wrong);
    const RedisReply r = Call(refused.loop, refused.client, {"GET", "k"});
    EXPECT_TRUE(r.IsError()) << r.text;
}

TEST(RedisClient, DeliversWhatIsPublishedOnTheChannelsSubscribedOnly)
{
    RedisServer redis;
    Started listener(UrlOf(redis)), speaker(UrlOf(redis));
    std::vector<std::pair<std::string, std::string>> heard;
    auto hear = [&](const std::string& c, const std::string& p) { heard.emplace_back(c, p); };
    listener.client.Subscribe("lobby", hear);
    listener.client.Subscribe("chat:1.0.0:world", hear);
    ASSERT_TRUE(listener.loop.RunUntil(
        [&] { return listener.client.Subscribed("lobby") && listener.client.Subscribed("chat:1.0.0:world"); }, kWait));
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "lobby", std::string("one\0two", 7)}).integer, 1);
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "elsewhere", "x"}).integer, 0);
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "chat:1.0.0:world", "にゃ"}).integer, 1);
    ASSERT_TRUE(listener.loop.RunUntil([&] { return heard.size() == 2; }, kWait));
    EXPECT_EQ(heard[0], (std::pair<std::string, std::string>{"lobby", std::string("one\0two", 7)}));
    EXPECT_EQ(heard[1], (std::pair<std::string, std::string>{"chat:1.0.0:world", "にゃ"}));

    listener.client.Unsubscribe("lobby");
    ASSERT_TRUE(listener.loop.RunUntil([&] { return !listener.client.Subscribed("lobby"); }, kWait));
    listener.loop.RunUntil([] { return false; }, 0.1);  // the unsubscribe reaches Redis
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "lobby", "gone"}).integer, 0);
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "chat:1.0.0:world", "still"}).integer, 1);
    ASSERT_TRUE(listener.loop.RunUntil([&] { return heard.size() == 3; }, kWait));
    EXPECT_EQ(heard[2].second, "still");
}

TEST(RedisClient, ReconnectsAndSubscribesAgainAfterRedisRestarts)
{
    RedisServer redis;
    Started listener(UrlOf(redis));
    int readies = 0;
    listener.client.OnReady([&] { ++readies; });
    std::vector<std::string> heard;
    auto hear = [&](const std::string&, const std::string& p) { heard.push_back(p); };
    listener.client.Subscribe("news", hear);
    ASSERT_TRUE(listener.loop.RunUntil([&] { return listener.client.Subscribed("news"); }, kWait));
    EXPECT_EQ(Call(listener.loop, listener.client, {"SET", "k", "v"}).text, "OK");

    redis.Kill();
    ASSERT_TRUE(listener.loop.RunUntil([&] { return !listener.client.Ready(); }, kWait));
    // Down: a command is answered at once, with an error.
    std::optional<RedisReply> down;
    listener.client.Command({"GET", "k"}, [&](const RedisReply& r) { down = r; });
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->IsError());
    // Subscribing while down waits for the connection.
    listener.client.Subscribe("later", hear);
    listener.loop.RunUntil([] { return false; }, 0.3);  // a few failed attempts

    redis.Start();  // the same port, empty
    ASSERT_TRUE(listener.loop.RunUntil(
        [&] { return listener.client.Ready() && listener.client.Subscribed("news") && listener.client.Subscribed("later"); },
        kWait));
    EXPECT_EQ(readies, 1);
    EXPECT_TRUE(Call(listener.loop, listener.client, {"GET", "k"}).IsNil());  // Redis lost it

    Started speaker(UrlOf(redis));
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "news", "back"}).integer, 1);
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "later", "too"}).integer, 1);
    ASSERT_TRUE(listener.loop.RunUntil([&] { return heard.size() == 2; }, kWait));
    EXPECT_EQ(heard, (std::vector<std::string>{"back", "too"}));
}

TEST(RedisClient, ConnectsOnceRedisComesUpAndAnswersCommandsCutOffByACrash)
{
    RedisServer redis;
    redis.Kill();
    PollLoop loop;
    RedisClient client(loop, UrlOf(redis), RedisClient::Options{0.02, 0.2, 1.0, 1000});
    client.Start();
    loop.RunUntil([] { return false; }, 0.2);
    EXPECT_FALSE(client.Ready());
    redis.Start();
    ASSERT_TRUE(loop.RunUntil([&] { return client.Ready(); }, kWait));

    // A command in flight when Redis dies is answered with an error, not forgotten.
    std::optional<RedisReply> blocked;
    client.Command({"BLPOP", "never", "30"}, [&](const RedisReply& r) { blocked = r; });
    loop.RunUntil([] { return false; }, 0.1);
    EXPECT_FALSE(blocked);
    redis.Kill();
    ASSERT_TRUE(loop.RunUntil([&] { return blocked.has_value(); }, kWait));
    EXPECT_TRUE(blocked->IsError());
}

TEST(RedisClient, DropsALinkWhoseRedisStopsAnsweringAndComesBackWhenItDoes)
{
    RedisServer redis;
    RedisClient::Options quick;
    quick.heartbeat = 0.1;
    quick.answerTimeout = 0.4;
    Started s(UrlOf(redis), quick);
    std::vector<std::string> heard;
    s.client.Subscribe("news", [&](const std::string&, const std::string& p) { heard.push_back(p); });
    ASSERT_TRUE(s.loop.RunUntil([&] { return s.client.Subscribed("news"); }, kWait));

    redis.Freeze();
    std::optional<RedisReply> cut;
    s.client.Command({"GET", "k"}, [&](const RedisReply& r) { cut = r; });
    ASSERT_TRUE(s.loop.RunUntil([&] { return !s.client.Ready(); }, kWait));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->IsError()) << "a command the frozen Redis never answered";
    EXPECT_FALSE(s.client.Subscribed("news"));

    redis.Thaw();
    ASSERT_TRUE(s.loop.RunUntil([&] { return s.client.Ready() && s.client.Subscribed("news"); }, kWait));
    Started speaker(UrlOf(redis));
    EXPECT_EQ(Call(speaker.loop, speaker.client, {"PUBLISH", "news", "thawed"}).integer, 1);
    ASSERT_TRUE(s.loop.RunUntil([&] { return heard.size() == 1; }, kWait));
}

TEST(RedisClient, RunsOnTheServicesOwnLoop)
{
    RedisServer redis;
    server::EnetServerHost host;
    host.Open(0, server::EnetServerHost::Options{});
    RedisClient client(host, UrlOf(redis));
    // Everything below runs on the host's loop thread, driven by its ticks and the replies.
    struct Driver : server::EnetServerHost::Listener {
        server::EnetServerHost& host;
        RedisClient& client;
        bool started = false, sent = false;
        std::string got, heard;
        Driver(server::EnetServerHost& h, RedisClient& c) : host(h), client(c) {}
        void OnReceived(server::PeerId, const uint8_t*, size_t) override {}
        void OnTick(double) override
        {
            if (!started) {
                started = true;
                client.Subscribe("on-loop", [this](const std::string&, const std::string& p) {
                    heard = p;
                    host.Stop();
                });
                client.Start();
            }
            if (sent || !client.Ready() || !client.Subscribed("on-loop")) return;
            sent = true;
            client.Command({"SET", "a", "1"}, [this](const RedisReply&) {
                client.Command({"GET", "a"}, [this](const RedisReply& r) {
                    got = r.text;
                    client.Command({"PUBLISH", "on-loop", "done"});
                });
            });
        }
        double NextTimer() const override { return server::EnetServerHost::Now() + 0.05; }
    } driver(host, client);
    std::thread loop([&] { host.Run(driver); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driver.heard.empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host.Stop();
    loop.join();
    EXPECT_EQ(driver.got, "1");
    EXPECT_EQ(driver.heard, "done");
}
