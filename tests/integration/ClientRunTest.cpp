// The real client binary: a bounded headless run ends in the login scene with the fade done.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/integration/ProcessHarness.h"

using testing_support::ProcessResult;

namespace {

// The program's path goes in front of the options as the first element, so a caller lists only
// what it wants to pass.
ProcessResult RunClient(std::vector<std::string> args)
{
    args.insert(args.begin(), testing_support::BuiltProgram("game/pomtaro"));
    return testing_support::RunProcess(args);
}

}  // namespace

TEST(ClientRun, HeadlessFixedStepEndsInLoginWithTheFadeDone)
{
    const std::string data = ::testing::TempDir() + "/client-data";
    ProcessResult run = RunClient({"--headless", "--fixed-step", "--frames", "40", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The status line is the last line of the output. Trailing newlines go first, because
    // otherwise rfind would find the final one and leave an empty string; with no newline left,
    // npos + 1 is 0 and the whole text is kept.
    std::string last = run.out;
    while (!last.empty() && last.back() == '\n') last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    // rfind with position 0 can match only at the start, so this is a prefix test and whatever
    // follows the fading field may vary.
    EXPECT_EQ(last.rfind(R"({"scene":"login","frame":40,"fading":false)", 0), 0u) << run.out;
    std::filesystem::remove_all(data);
}

TEST(ClientRun, BadCommandLineExitsTwoWithAClearMessage)
{
    // 8x8 has the right form and must still be refused, with the same message as a missing or
    // negative height.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frames", "ten"}, "--frames needs a non-negative number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--bogus"}, "unknown argument --bogus"},
        {{"--size", "640"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "8x8"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "1280x-720"}, "--size needs WIDTHxHEIGHT"},
    };
    for (const auto& [args, message] : cases) {
        ProcessResult run = RunClient(args);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: pomtaro"), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
}

// A run without an end stops on SIGTERM or SIGINT as on closing the window: its status line
// printed, exit code 0. Offscreen, SDL's own handlers used to swallow both.
TEST(ClientRun, StopSignalsEndAnEndlessRunCleanly)
{
    const std::string data = ::testing::TempDir() + "/client-signal-data";
    // Four runs in turn, both modes with both signals, share one data directory.
    for (const char* mode : {"--headless", "--offscreen"})
        for (int signal : {SIGTERM, SIGINT}) {
            ProcessResult run = testing_support::RunProcessUntilSignalled(
                {testing_support::BuiltProgram("game/pomtaro"), mode, "--fixed-step", "--data-dir", data}, 2, signal, 30);
            EXPECT_EQ(run.exitCode, 0) << mode << " " << signal << ": " << run.err;
            EXPECT_NE(run.out.find(R"({"scene":)"), std::string::npos) << mode << " " << signal;
        }
    std::filesystem::remove_all(data);
}
