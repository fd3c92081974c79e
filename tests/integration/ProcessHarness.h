#pragma once
// Real processes for the integration tests: a pomtaro-server service on port 0 whose port is
// read back from its `listening <service> <port>` line, and a program run to its end with
// its output captured. Children start without a shell and are killed when the test program
// ends, however it ends.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Extra environment variables for a child only (full names, for example POMTARO_MAX_CCU).
using Environment = std::map<std::string, std::string>;

// A program of the build tree, by its path below the build directory.
std::string BuiltProgram(const std::string& relative);

// A ticket the services accept for an hour, signed with the loopback default secret.
std::string SignedTicket(const std::string& login, bool gameMaster = false);

struct ProcessResult {
    int exitCode = -1;  // 128 + signal for a killed program, -1 when it did not start
    std::string out, err;
};

// Runs a program (looked up on PATH unless the name has a slash) to its end with stdin from
// a file; stdout and stderr are captured. One still running after `seconds` is killed.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null",
                         const Environment& env = {}, double seconds = 120);
// The same for a program that runs until told: `signal` reaches it after `after` seconds.
ProcessResult RunProcessUntilSignalled(const std::vector<std::string>& args, double after, int signal,
                                       double seconds = 60);
// The same, `signal` reaching it once its stderr holds `ready` (none if it never does).
ProcessResult RunProcessSignalledWhen(const std::vector<std::string>& args, const Environment& env,
                                      const std::string& ready, int signal, double seconds = 60);

// Kills every child this program started that is still running (a test that cannot go on).
void KillChildren();

class ServerProcess {
public:
    // Throws when the service does not report its port. "all" runs the three services on
    // ports of their own; Port() is then the web API's. A room or chat service links to no
    // web API unless env names one (POMTARO_LINK_URL).
    explicit ServerProcess(const std::string& service, const Environment& env = {},
                           const std::vector<std::string>& extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Freezes the process (it answers nothing, its peers see silence) and thaws it.
    void Freeze();
    void Thaw();
    // Ends it without a goodbye to its peers.
    void Kill();
    bool Alive() const;

    int Port() const { return _port; }
    // The port of the next `listening <service> <port>` line after those read so far: "all"
    // prints room and chat after webapi, and every service that serves figures "metrics" last.
    int NextListening(const std::string& service, double seconds = 30) const;
    int Pid() const { return static_cast<int>(_pid); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }
    // Where a room service records its battles: a private folder removed with it, unless
    // the test named one (POMTARO_RECORD_DIR, POMTARO_DATA_DIR or --data-dir).
    const std::string& RecordDir() const { return _recordDir; }

private:
    void Stop();
    char State() const;

    pid_t _pid = -1;
    int _out = -1;  // the child's stdout, kept open so that it never writes into a closed pipe
    int _port = 0;
    std::string _recordDir;
    bool _ownRecordDir = false;
};

// Pumps until done() holds; false after the deadline (generous: it only bounds a failure).
template <class Pump, class Done>
bool PumpUntil(Pump&& pump, Done&& done, double seconds = 15.0)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
