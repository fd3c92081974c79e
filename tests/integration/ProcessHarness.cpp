#include "tests/integration/ProcessHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "common/Settings.h"
#include "common/Ticket.h"

extern char** environ;

namespace testing_support {

namespace {

// This process's environment with the extra variables set over it.
std::vector<std::string> ChildEnvironment(const Environment& extra)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        if (!extra.count(entry.substr(0, entry.find('=')))) out.push_back(std::move(entry));
    }
    for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
    return out;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The children still running, for KillChildren.
std::mutex childrenMutex;
std::set<pid_t> children;

// Reaps a child, waiting at most `seconds` (forever when negative); false when it still runs.
bool Reap(pid_t pid, int* status, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        pid_t got = waitpid(pid, status, seconds < 0 ? 0 : WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) break;
        if (seconds >= 0 && std::chrono::steady_clock::now() > deadline) return false;
        if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(childrenMutex);
    children.erase(pid);
    return true;
}

// Kills a child and reaps it.
void KillAndReap(pid_t pid, int* status)
{
    kill(pid, SIGKILL);
    Reap(pid, status, -1);
}

// Starts args[0]; stdin from stdinPath unless empty, stdout and stderr onto the given fds
// when >= 0. Returns the pid, -1 when it could not start. The child is killed when this
// program ends, however it ends (a crash, a timeout's SIGKILL), so no server outlives its test.
pid_t Spawn(std::vector<std::string> args, const Environment& env, const std::string& stdinPath, int outFd, int errFd)
{
    std::vector<std::string> envStrings = ChildEnvironment(env);
    std::vector<char*> argv = Pointers(args), envp = Pointers(envStrings);
    const pid_t parent = getpid();
    // Between fork and exec only async-signal-safe calls: everything is prepared above.
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the parent ended already
        if (!stdinPath.empty()) {
            int in = open(stdinPath.c_str(), O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0) _exit(127);
        }
        if (outFd >= 0 && dup2(outFd, 1) < 0) _exit(127);
        if (errFd >= 0 && dup2(errFd, 2) < 0) _exit(127);
        if (args[0].find('/') != std::string::npos) execve(argv[0], argv.data(), envp.data());
        else execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    std::lock_guard<std::mutex> lock(childrenMutex);
    children.insert(pid);
    return pid;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The port of the first `listening <service> <port>` line; 0 at end of output or after the deadline.
int ReadListeningPort(int fd, const std::string& service, double seconds)
{
    const std::string want = "listening " + service + " ";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string line;
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        if (read(fd, &c, 1) != 1) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.rfind(want, 0) == 0) return std::atoi(line.c_str() + want.size());
        line.clear();
    }
    return 0;
}

}  // namespace

std::string BuiltProgram(const std::string& relative) { return std::string(POMTARO_BIN_DIR) + "/" + relative; }

std::string SignedTicket(const std::string& login, bool gameMaster)
{
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return common::SignTicket({login, gameMaster, now + 3600}, common::Settings().Get(common::setting::ticket_secret));
}

void KillChildren()
{
    std::lock_guard<std::mutex> lock(childrenMutex);
    for (pid_t pid : children) kill(pid, SIGKILL);
}

namespace {
// signalOn: the signal goes as soon as stderr holds it (within signalAfter), not after it.
ProcessResult Run(const std::vector<std::string>& args, const std::string& stdinPath, const Environment& env,
                  double seconds, double signalAfter, int signal, const std::string& signalOn)
{
    std::string dir = (std::filesystem::temp_directory_path() / "pomtaro-run-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
    const std::string outPath = dir + "/out", errPath = dir + "/err";
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ProcessResult run;
    if (out >= 0 && err >= 0) {
        pid_t pid = Spawn(args, env, stdinPath, out, err);
        int status = 0;
        if (pid > 0) {
            bool ended = false;
            if (signal && signalOn.empty()) {
                ended = Reap(pid, &status, signalAfter);
                if (!ended) kill(pid, signal);
            }
            if (signal && !signalOn.empty()) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(signalAfter);
                while (!(ended = Reap(pid, &status, 0.05)) && std::chrono::steady_clock::now() < until)
                    if (Slurp(errPath).find(signalOn) != std::string::npos) {
                        kill(pid, signal);
                        break;
                    }
            }
            if (!ended && !Reap(pid, &status, seconds)) {
                KillAndReap(pid, &status);
                std::fprintf(stderr, "%s: still running after %.0f s; killed\n", args[0].c_str(), seconds);
            }
            run.exitCode = ExitCode(status);
        }
    }
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& stdinPath, const Environment& env,
                         double seconds)
{
    return Run(args, stdinPath, env, seconds, 0, 0, "");
}

ProcessResult RunProcessUntilSignalled(const std::vector<std::string>& args, double after, int signal, double seconds)
{
    return Run(args, "/dev/null", {}, seconds, after, signal, "");
}

ProcessResult RunProcessSignalledWhen(const std::vector<std::string>& args, const Environment& env,
                                      const std::string& ready, int signal, double seconds)
{
    return Run(args, "/dev/null", env, seconds, seconds, signal, ready);
}

ServerProcess::ServerProcess(const std::string& service, const Environment& env,
                             const std::vector<std::string>& extraArgs)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> args = {BuiltProgram("server/pomtaro-server"), service};
    const bool all = service == "all";
    for (const char* flag : all ? std::vector<const char*>{"--webapi-port", "--room-port", "--chat-port"}
                                : std::vector<const char*>{"--port"})
        args.insert(args.end(), {flag, "0"});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // A real-time service talks to no web API unless the test names one: never to whatever
    // listens on the loopback default.
    Environment childEnv = env;
    if (service == "room" || service == "chat") childEnv.emplace("POMTARO_LINK_URL", "");
    // Recordings never go to the home folder's data directory.
    const bool named = childEnv.count("POMTARO_RECORD_DIR") || childEnv.count("POMTARO_DATA_DIR") ||
                       std::find(extraArgs.begin(), extraArgs.end(), "--data-dir") != extraArgs.end();
    if ((service == "room" || all) && !named) {
        _recordDir = (std::filesystem::temp_directory_path() / "pomtaro-battles-XXXXXX").string();
        if (!mkdtemp(_recordDir.data())) throw std::runtime_error("mkdtemp failed");
        _ownRecordDir = true;
        childEnv["POMTARO_RECORD_DIR"] = _recordDir;
    } else if (auto it = childEnv.find("POMTARO_RECORD_DIR"); it != childEnv.end()) {
        _recordDir = it->second;
    }
    _pid = Spawn(args, childEnv, "", out[1], -1);
    close(out[1]);
    _out = out[0];
    if (_pid > 0) _port = ReadListeningPort(_out, all ? "webapi" : service, 30);
    if (_port <= 0) {
        Stop();
        throw std::runtime_error("server " + service + " did not start");
    }
}

ServerProcess::~ServerProcess() { Stop(); }

int ServerProcess::NextListening(const std::string& service, double seconds) const
{
    return ReadListeningPort(_out, service, seconds);
}

void ServerProcess::Stop()
{
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        kill(_pid, SIGCONT);
        int status = 0;
        // A service that does not end on its own within this is killed: a test never waits on it.
        if (!Reap(_pid, &status, 30)) {
            std::fprintf(stderr, "server %d did not end on SIGTERM; killed\n", static_cast<int>(_pid));
            KillAndReap(_pid, &status);
        }
        _pid = -1;
    }
    if (_out >= 0) close(_out);
    _out = -1;
    if (_ownRecordDir) {
        std::error_code ec;
        std::filesystem::remove_all(_recordDir, ec);
        _ownRecordDir = false;
    }
}

void ServerProcess::Freeze()
{
    kill(_pid, SIGSTOP);
    // The signal lands asynchronously; wait until the process really is stopped.
    for (int i = 0; i < 5000 && State() != 'T'; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ServerProcess::Thaw() { kill(_pid, SIGCONT); }

void ServerProcess::Kill()
{
    KillAndReap(_pid, nullptr);
    _pid = -1;
}

bool ServerProcess::Alive() const
{
    int status = 0;
    return _pid > 0 && !Reap(_pid, &status, 0);
}

char ServerProcess::State() const
{
    std::string path = "/proc/" + std::to_string(_pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return '?';
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string s(buf, n);
    auto close = s.rfind(')');  // "pid (name) S ..."
    return close != std::string::npos && close + 2 < s.size() ? s[close + 2] : '?';
}

}  // namespace testing_support
