// Idle, slow and oversized connections cost the web API little and are cut on time, while an
// honest player keeps being served.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "WebApiTestServer.h"
#include "tools/pomtaro-flood/ProcessUsage.h"

using game::NetworkManager;
using ET = NetworkManager::ErrorType;
using namespace webapi_test;

namespace {

const std::string kKey = "the_key=test-key";

void SendAll(int fd, const std::string& text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

}  // namespace

TEST(WebApiConnections, IdleAndSlowConnectionsAreCutWhileAPlayerIsServed)
{
    Server server({{"webapi_idle_timeout", "30"}, {"webapi_request_timeout", "2"}, {"webapi_connections_per_address", "16"}});
    // One address fills its share with silent connections; the next one is closed at once,
    // long before any of them would time out.
    std::vector<int> idle;
    for (int i = 0; i < 16; ++i) idle.push_back(Connect(server.Port(), "127.0.0.3"));
    int over = Connect(server.Port(), "127.0.0.3");
    ASSERT_GE(over, 0);
    EXPECT_TRUE(ClosedWithin(over, 10)) << "past the per-address cap";
    close(over);
    for (int fd : idle) EXPECT_FALSE(ClosedWithin(fd, 0.01)) << "within the cap and the idle time";

    // A connection that sends a header line every 200 ms never finishes its request: it is
    // cut when its request time is up, although it keeps sending.
    int slow = Connect(server.Port(), "127.0.0.4");
    SendAll(slow, "POST /Pomtaro/userData.php HTTP/1.1\r\nHost: x\r\n");
    bool closed = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int line = 0; !closed && std::chrono::steady_clock::now() < deadline; ++line) {
        SendAll(slow, "X-Slow-" + std::to_string(line) + ": a\r\n");
        closed = ClosedWithin(slow, 0.2);
    }
    EXPECT_TRUE(closed) << "the request deadline cuts a slow sender";
    close(slow);

    Client player(server);
    EXPECT_EQ(player.LogIn("neko01", "pw-neko"), ET::None);
    NetworkManager::GetUserdata();
    ASSERT_TRUE(player.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::None);
    for (int fd : idle) close(fd);
}

TEST(WebApiConnections, AnIdleConnectionIsClosedWhenItsTimeIsUp)
{
    Server server(std::map<std::string, std::string>{{"webapi_idle_timeout", "1"}});
    int fd = Connect(server.Port(), "127.0.0.3");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(ClosedWithin(fd, 20));
    close(fd);
    // A kept-alive connection that answered one request waits the same time for the next.
    fd = Connect(server.Port(), "127.0.0.3");
    SendAll(fd, "GET /Pomtaro/currentVersion.txt HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(ClosedWithin(fd, 20));
    close(fd);
}

TEST(WebApiConnections, HeaderFloodsAreRefusedWithAStatus)
{
    Server server;
    std::string manyLines = "GET /Pomtaro/currentVersion.txt HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 100; ++i) manyLines += "X-" + std::to_string(i) + ": a\r\n";
    EXPECT_EQ(RawHttp(server.Port(), manyLines + "\r\n").status, 431);
    const std::string longLine =
        "GET /Pomtaro/currentVersion.txt HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n";
    EXPECT_EQ(RawHttp(server.Port(), longLine).status, 431);
    // An endless header: refused once it passes the cap, the connection closed.
    int fd = Connect(server.Port(), "127.0.0.3");
    SendAll(fd, "POST /Pomtaro/userData.php HTTP/1.1\r\n");
    const std::string line = "X-Flood: " + std::string(100, 'a') + "\r\n";
    bool closed = false;
    for (int i = 0; i < 200 && !closed; ++i) {
        SendAll(fd, line);
        closed = ClosedWithin(fd, 0.01);
    }
    EXPECT_TRUE(closed || ClosedWithin(fd, 10));
    close(fd);
    EXPECT_EQ(RawHttp(server.Port(), "GET /Pomtaro/currentVersion.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").body,
              "1.0.0");
}

TEST(WebApiConnections, AnIdleServerSleeps)
{
    Server server;
    ASSERT_EQ(Post(server.Port(), "/Pomtaro/login.php", "userid=neko01&password=pw-neko&" + kKey).body, "newIDcreate");
    // Its loops wait for traffic or their next deadline: over three quiet seconds it uses
    // next to no processor time (loops that woke every 5 ms used about a third of a second).
    const double before = flood::CpuSeconds(server.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LE(flood::CpuSeconds(server.Pid()) - before, 0.1);
    EXPECT_LE(flood::Threads(server.Pid()), 16) << "a handful of threads, not one per possible connection";
}
