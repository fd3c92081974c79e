// The real client binary: a bounded headless run ends in the login scene with the fade done.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ProcessResult RunClient(std::vector<std::string> args)
{
    const std::string bin = std::string(POMTARO_BIN_DIR) + "/game/pomtaro";
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("client-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), bin);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProcessResult run;
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

TEST(ClientRun, HeadlessFixedStepEndsInLoginWithTheFadeDone)
{
    const std::string data = ::testing::TempDir() + "/client-data";
    ProcessResult run = RunClient({"--headless", "--fixed-step", "--frames", "40", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string last = run.out;
    while (!last.empty() && last.back() == '\n') last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_EQ(last.rfind(R"({"scene":"login","frame":40,"fading":false)", 0), 0u) << run.out;
    std::filesystem::remove_all(data);
}

TEST(ClientRun, BadCommandLineExitsTwoWithAClearMessage)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frames", "ten"}, "--frames needs a non-negative number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--bogus"}, "unknown argument --bogus"},
    };
    for (const auto& [args, message] : cases) {
        ProcessResult run = RunClient(args);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: pomtaro"), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
}
