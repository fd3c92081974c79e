// What an operator gets wrong is a clear error naming the value: exit code 2 for a bad
// command line, 1 for a failure (a taken port, a bad setting, a missing database or font).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WebApiTestServer.h"
#include "tests/integration/ProcessHarness.h"
#include "tools/pomtaro-flood/ProcessUsage.h"

using namespace testing_support;

namespace {

struct ProgramRun {
    std::string program;
    std::vector<std::string> args;
    Environment env;
    int exitCode;
    std::string named;  // what the message must name
};

ProcessResult Start(const ProgramRun& r)
{
    std::vector<std::string> argv = {BuiltProgram(r.program)};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    return RunProcess(argv, "/dev/null", r.env);
}

std::string TempDir(const std::string& name)
{
    auto dir = std::filesystem::path(::testing::TempDir()) / ("operator-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(OperatorDefaults, BadValuesAreNamedAndEndTheProgram)
{
    const std::string dir = TempDir("values");
    const std::string config = dir + "/config.json";
    std::ofstream(config) << R"({"room_port": 99999})";
    const std::string aFile = dir + "/not-a-dir";
    std::ofstream(aFile) << "x";
    const ProgramRun runs[] = {
        {"server/pomtaro-server", {"webapi", "--port", "70000", "--data-dir", dir}, {}, 2, "70000"},
        {"server/pomtaro-server", {"room", "--webapi-port", "7000"}, {}, 2, "--webapi-port"},
        {"server/pomtaro-server", {"all", "--port", "0"}, {}, 2, "--port"},
        {"server/pomtaro-server", {"room", "--port", "0"}, {{"POMTARO_MAX_CCU", "-5"}}, 1, "\"-5\""},
        {"server/pomtaro-server", {"room", "--port", "0"}, {{"POMTARO_ROOM_PORT", "1"}}, 1, "\"1\""},
        {"server/pomtaro-server", {"room", "--config", config}, {}, 1, "99999"},
        {"tools/pomtaro-admin", {"--data-dir", dir, "reports", "-3"}, {}, 2, "-3"},
        {"game/pomtaro", {"--headless", "--frames", "1", "--data-dir", aFile + "/client"}, {}, 1, aFile},
        {"game/pomtaro", {"--headless", "--frames", "1", "--data-dir", dir + "/client"},
         {{"POMTARO_FONT_FILE", dir + "/missing.ttf"}}, 1, "missing.ttf"},
    };
    for (const ProgramRun& r : runs) {
        ProcessResult result = Start(r);
        EXPECT_EQ(result.exitCode, r.exitCode) << r.program << " " << r.args[0] << ": " << result.err;
        EXPECT_NE(result.err.find(r.named), std::string::npos) << r.program << ": " << result.err;
    }
    std::filesystem::remove_all(dir);
}

TEST(OperatorDefaults, ATakenPortIsAnError)
{
    webapi_test::Server first;
    const std::string dir = TempDir("port");
    ProcessResult second =
        Start({"server/pomtaro-server", {"webapi", "--port", std::to_string(first.Port()), "--data-dir", dir}, {}, 1, ""});
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find(std::to_string(first.Port())), std::string::npos) << second.err;
    EXPECT_EQ(second.out.find("listening"), std::string::npos);
    EXPECT_TRUE(first.Alive());
    std::filesystem::remove_all(dir);
}

TEST(OperatorDefaults, TheAdminToolRefusesADirectoryWithoutADatabase)
{
    const std::string dir = TempDir("admin") + "/typo";
    ProcessResult run = Start({"tools/pomtaro-admin", {"--data-dir", dir, "gm", "neko01", "on"}, {}, 1, ""});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(dir), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir)) << "no fresh empty database";

    // With the server's directory it works, and a campaign file with a misspelt member is refused.
    webapi_test::Server server;
    const std::string campaign = server.DataDir() + "/campaign.json";
    std::ofstream(campaign) << R"({"campaign_id":3,"campaign_tilte":"夏"})";
    std::string out;
    EXPECT_EQ(server.Admin({"campaign", campaign}, &out), 1);
    EXPECT_EQ(server.Admin({"maintenance", "off"}, &out), 0);
}

TEST(OperatorDefaults, EveryProgramDefaultsToTheSameDataDirectory)
{
    // With only XDG_DATA_HOME set, the server keeps its store where the admin tool looks.
    const std::string home = TempDir("xdg");
    ServerProcess server("webapi", {{"XDG_DATA_HOME", home}});
    EXPECT_TRUE(std::filesystem::exists(home + "/pomtaro/server/pomtaro.db"));
    ProcessResult admin = RunProcess({BuiltProgram("tools/pomtaro-admin"), "maintenance", "off"}, "/dev/null",
                                     {{"XDG_DATA_HOME", home}});
    EXPECT_EQ(admin.exitCode, 0) << admin.err;
    ProcessResult client = RunProcess({BuiltProgram("game/pomtaro"), "--headless", "--frames", "1"}, "/dev/null",
                                      {{"XDG_DATA_HOME", home}});
    EXPECT_EQ(client.exitCode, 0) << client.err;
    EXPECT_TRUE(std::filesystem::is_directory(home + "/pomtaro/client"));
    std::filesystem::remove_all(home);
}

TEST(OperatorDefaults, AnIdleServerOfAllThreeSleeps)
{
    const std::string dir = TempDir("idle");
    ServerProcess server("all",
                         {{"POMTARO_CLIENT_KEY", "test-key"}, {"POMTARO_PWHASH_OPSLIMIT", "1"},
                          {"POMTARO_PWHASH_MEMLIMIT_KIB", "64"}},
                         {"--data-dir", dir});
    // Once a player has come and gone, its loops wait for traffic or their next timer: over
    // three quiet seconds the process uses next to no processor time (loops that woke every
    // 5 ms used about a third of a second), with a handful of threads.
    ASSERT_EQ(webapi_test::Post(server.Port(), "/Pomtaro/login.php", "userid=neko01&password=pw-neko&the_key=test-key")
                  .body,
              "newIDcreate");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = flood::CpuSeconds(server.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LE(flood::CpuSeconds(server.Pid()) - before, 0.1);
    EXPECT_LE(flood::Threads(server.Pid()), 24) << "not one thread per possible connection";
    std::filesystem::remove_all(dir);
}
