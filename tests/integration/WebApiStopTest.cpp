// A web API told to stop (SIGTERM) takes no new connections but answers the requests it has
// already read, then exits.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/integration/WebApiTestServer.h"

using namespace webapi_test;
using Clock = std::chrono::steady_clock;

TEST(WebApiStop, SigtermAnswersTheRequestInFlightThenExits)
{
    // A dear password hash keeps the first login busy for a good while.
    Server server(std::map<std::string, std::string>{{"pwhash_opslimit", "64"}, {"pwhash_memlimit_kib", "65536"}});
    RawReply reply;
    Clock::time_point answered;
    std::thread login([&] {
        reply = Post(server.Port(), "/Pomtaro/login.php", "userid=slow01&password=pw-slow&" + kKeyField);
        answered = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point signalled = Clock::now();
    ASSERT_EQ(::kill(server.Pid(), SIGTERM), 0);

    // The listening socket goes at once, while the login is still being answered.
    bool refused = false;
    for (int i = 0; i < 50 && !refused; ++i) {
        const int fd = Connect(server.Port());
        refused = fd < 0;
        if (fd >= 0) ::close(fd);
        else break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(refused);
    login.join();
    EXPECT_GT(answered, signalled) << "the login was in flight when the signal came";
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.headers.find("Set-Cookie"), std::string::npos) << reply.headers << reply.body;
    EXPECT_NE(reply.headers.find("Connection: close"), std::string::npos) << reply.headers;

    const Clock::time_point deadline = signalled + std::chrono::seconds(10);
    while (server.Alive() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(server.Alive());
}
