// A player who quits the real client (the window closed, SIGTERM, SIGINT) and starts it
// again at once is let in: the quitting client ended its web session first.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/WebApi.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/WebApiTestServer.h"

using testing_support::GameServers;
using testing_support::ProcessResult;
using testing_support::TempDir;

namespace {

// Logs in through the form, then either quits as closing the window does or waits to be signalled.
std::string Script(bool quitItself)
{
    return "wait-login Main\n"
           "type InputID neko61\n"
           "type InputPW pw-neko\n"
           "click ButtonLogin\n"
           "wait-room Main\n"
           "log in the lobby\n" +
           std::string(quitItself ? "quit\n" : "seconds 600\n");
}

}  // namespace

TEST(QuitLogout, AClientThatQuitsLogsOutSoThatTheNextLoginIsLetIn)
{
    GameServers servers;
    // The account exists, and no session of it is open.
    const std::string cookie = webapi_test::RawLogin(*servers.web, "neko61", "pw-neko");
    ASSERT_FALSE(cookie.empty());
    ASSERT_EQ(webapi_test::Post(servers.web->Port(), "/Pomtaro/logout.php", webapi_test::kKeyField, cookie).body, "ok");

    TempDir dir;
    {
        nlohmann::json config;
        for (const auto& [key, value] : servers.ClientSettings()) config[key] = value;
        std::ofstream(dir.Path() + "/client.json") << config.dump();
    }
    const std::pair<const char*, int> ways[] = {{"the window closed", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& [way, signal] : ways) {
        const std::string script = dir.Path() + "/quit.script";
        std::ofstream(script) << Script(signal == 0);
        const std::vector<std::string> args = {testing_support::BuiltProgram("game/pomtaro"), "--headless",
                                               "--config", dir.Path() + "/client.json", "--data-dir", dir.Path() + "/data",
                                               "--script", script};
        ProcessResult run = signal == 0 ? testing_support::RunProcess(args, "/dev/null", {}, 90)
                                        : testing_support::RunProcessSignalledWhen(args, {}, "in the lobby", signal, 90);
        ASSERT_EQ(run.exitCode, 0) << way << ": " << run.err;
        ASSERT_NE(run.err.find("in the lobby"), std::string::npos) << way << ": " << run.err;

        // Started again at once: the same account is let in, not refused as a second login.
        std::string body;
        const std::string again = webapi_test::RawLogin(*servers.web, "neko61", "pw-neko", &body);
        EXPECT_EQ(body, common::web_word::kOk) << way;
        webapi_test::Post(servers.web->Port(), "/Pomtaro/logout.php", webapi_test::kKeyField, again);
    }
}
