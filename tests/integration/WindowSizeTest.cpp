// The real client in a real window on a private X server with no window manager: full screen
// asked for with F11 cannot happen there, and the picture keeps following the window's real
// size instead of the screen's; a second F11 leaves it as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/integration/GameClient.h"
#include "tests/integration/ProcessHarness.h"

using testing_support::ProcessResult;
using testing_support::TempDir;

namespace {

// Xvfb on a display number it picks itself, 1600x900, ended with the object.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x900x24", "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) _display = ":" + number;
    }
    ~PrivateXServer()
    {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    const std::string& Display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

// A PNG's width and height from its header; 0 x 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
    auto be = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

}  // namespace

TEST(WindowSize, FullScreenWithoutAWindowManagerKeepsTheWindowsRealSize)
{
    PrivateXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string script = dir.Path() + "/f11.script";
    std::ofstream(script) << "wait-login Main\n"
                             "screenshot " << dir.Path() << "/before.png\n"
                             "key F11\nseconds 1.5\n"
                             "screenshot " << dir.Path() << "/full.png\n"
                             "key F11\nseconds 1.5\n"
                             "screenshot " << dir.Path() << "/back.png\n"
                             "seconds 0.2\nquit\n";
    ProcessResult run = testing_support::RunProcess(
        {testing_support::BuiltProgram("game/pomtaro"), "--data-dir", dir.Path() + "/data", "--script", script},
        "/dev/null", {{"DISPLAY", x.Display()}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, 90);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::pair<uint32_t, uint32_t> window{1280, 720};
    EXPECT_EQ(PngSize(dir.Path() + "/before.png"), window);
    EXPECT_EQ(PngSize(dir.Path() + "/full.png"), window) << "the screen's size drawn into the window";
    EXPECT_EQ(PngSize(dir.Path() + "/back.png"), window);
}

// A player clicks the ID field and types at once: every letter lands, also those that come
// in the same moment as the click (typing was off until the focus, and keys that arrive
// while it is off never become text).
TEST(WindowSize, LettersTypedRightAfterTheClickThatFocusesAFieldAllLand)
{
    PrivateXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string ready = dir.Path() + "/ready.png", script = dir.Path() + "/type.script";
    // No web API answers: its one popup is closed first, then the form waits.
    std::ofstream(script) << "wait-login Main\nclick ButtonOK\nframes 15\nscreenshot " << ready
                          << "\nwait-text zqx7\nlog typed\nquit\n";
    const testing_support::Environment env = {
        {"DISPLAY", x.Display()}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"POMTARO_WEBAPI_URL", "http://127.0.0.1:1"}};
    ProcessResult run;
    std::thread client([&] {
        run = testing_support::RunProcess(
            {testing_support::BuiltProgram("game/pomtaro"), "--data-dir", dir.Path() + "/data", "--script", script},
            "/dev/null", env, 120);
    });
    for (int i = 0; i < 600 && !std::filesystem::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The client is held still while the click and the letters reach the X server, so that it
    // reads them all in one frame, as a quick typist's first letter comes.
    const ProcessResult pid = testing_support::RunProcess(
        {"xdotool", "search", "--name", "Pomtaro Online", "getwindowpid", "%1"}, "/dev/null", env, 30);
    const pid_t clientPid = static_cast<pid_t>(std::atoi(pid.out.c_str()));
    ASSERT_GT(clientPid, 0) << pid.err;
    kill(clientPid, SIGSTOP);
    const ProcessResult typed = testing_support::RunProcess(
        {"xdotool", "search", "--name", "Pomtaro Online", "windowfocus", "%1", "mousemove", "--window", "%1", "710",
         "284", "click", "1", "type", "--delay", "1", "zqx7"},
        "/dev/null", env, 30);
    kill(clientPid, SIGCONT);
    client.join();
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(run.exitCode, 0) << "the field never showed every letter: " << run.err;
    EXPECT_NE(run.err.find("script: typed"), std::string::npos);
}
