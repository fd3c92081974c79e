// Every program's --help lists its flags and the settings it reads, from the same tables
// that parse them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/integration/ProcessHarness.h"

TEST(ProgramHelp, EveryProgramListsItsFlagsAndTheSettings)
{
    const std::pair<std::vector<std::string>, std::vector<const char*>> cases[] = {
        {{"game/pomtaro", "--help"}, {"--headless", "--data-dir DIR", "--config FILE", "POMTARO_FONT_FILE"}},
        {{"server/pomtaro-server", "--help"}, {"--port N", "--room-port N", "--data-dir DIR", "POMTARO_MAX_CCU"}},
        {{"server/pomtaro-server", "room", "--help"}, {"--port N", "POMTARO_DELIVERY_BATCH_MS"}},
        {{"tools/pomtaro-admin", "--help"}, {"--data-dir DIR", "gm LOGIN_ID on|off", "POMTARO_DATA_DIR"}},
        {{"tools/pomtaro-bots", "--help"}, {"--count N", "--room-size N", "--quiet", "POMTARO_WEBAPI_URL"}},
    };
    for (const auto& [args, parts] : cases) {
        std::vector<std::string> argv = args;
        argv[0] = testing_support::BuiltProgram(argv[0]);
        auto run = testing_support::RunProcess(argv);
        EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
        for (const char* part : parts) EXPECT_NE(run.out.find(part), std::string::npos) << args[0] << " lacks " << part;
    }
}
