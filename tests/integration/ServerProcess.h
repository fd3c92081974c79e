#pragma once
// Runs a real pomtaro-server service on port 0 for a test and reads back its port.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ServerProcess {
public:
    // env: extra POMTARO_* settings for the child only.
    explicit ServerProcess(const std::string& service, const std::map<std::string, std::string>& env = {})
    {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        _pid = fork();
        if (_pid < 0) throw std::runtime_error("fork");
        if (_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            std::string bin = std::string(POMTARO_BIN_DIR) + "/server/pomtaro-server";
            execl(bin.c_str(), bin.c_str(), service.c_str(), "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        _out = fdopen(out[0], "r");
        char line[256];
        const std::string want = "listening " + service + " ";
        while (fgets(line, sizeof line, _out)) {
            std::string s(line);
            if (s.rfind(want, 0) == 0) {
                _port = std::atoi(s.c_str() + want.size());
                break;
            }
        }
        if (_port <= 0) throw std::runtime_error("server " + service + " did not start");
    }
    ~ServerProcess()
    {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            kill(_pid, SIGCONT);
            int status = 0;
            waitpid(_pid, &status, 0);
        }
        if (_out) fclose(_out);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Freezes the process (it answers nothing, its peers see silence) and thaws it.
    void Freeze()
    {
        kill(_pid, SIGSTOP);
        // The signal lands asynchronously; wait until the process really is stopped.
        for (int i = 0; i < 5000 && State() != 'T'; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Thaw() { kill(_pid, SIGCONT); }
    // Ends it without a goodbye to its peers.
    void Kill()
    {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

    int Port() const { return _port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }

private:
    char State() const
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

    pid_t _pid = -1;
    FILE* _out = nullptr;
    int _port = 0;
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
