#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "common/Log.h"
#include "engine/core/Engine.h"

extern char** environ;

namespace engine::Application {

void SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }
int TargetFrameRate() { return Engine::Current().targetFrameRate; }
void SetRunInBackground(bool run) { Engine::Current().runInBackground = run; }
bool RunInBackground() { return Engine::Current().runInBackground; }
void SetSleepTimeout(int timeout) { Engine::Current().sleepTimeout = timeout; }
int SleepTimeout() { return Engine::Current().sleepTimeout; }

std::string PersistentDataPath()
{
    const std::string& dir = Engine::Current().DataDir();
    std::error_code ec;
    // A directory that already exists is no error. After a failure the path is still returned, so
    // callers must expect that writing there can fail.
    std::filesystem::create_directories(dir, ec);
    if (ec) common::Log::Error("cannot create data directory " + dir + ": " + ec.message());
    return dir;
}

bool IsDesktop()
{
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return false;
#else
    return true;
#endif
}

std::string Version() { return Engine::Current().Settings().Get(common::setting::app_version); }

namespace {
// argv, not a shell: the target is one argument whatever it holds.
bool XdgOpen(std::string target)
{
    // The cast keeps UTF-8 bytes, which are negative where char is signed, from counting as
    // control characters.
    for (char c : target)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    char prog[] = "xdg-open";
    char* argv[] = {prog, target.data(), nullptr};
    pid_t pid = 0;
    // Success means that the process was started, not that it managed to open the target.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        common::Log::Warning("cannot start xdg-open");
        return false;
    }
    // Reap it without blocking the frame.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
}  // namespace

bool OpenURL(const std::string& url)
{
    // Searching back from position 0 tests just the start of the text, and the case must match.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        common::Log::Warning("refused to open a URL that is not http(s)");
        return false;
    }
    return XdgOpen(url);
}

bool OpenFolder(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return false;
    // An absolute path, so that it can never read as an option of xdg-open.
    return XdgOpen(std::filesystem::absolute(path, ec).string());
}

}  // namespace engine::Application
