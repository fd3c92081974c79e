#pragma once
// A private redis-server (Debian's) for one test: on a free loopback port, or on a Unix
// socket only, in a temporary directory, with no persistence; killed with the test program
// however that ends, and removed when this ends. It can be stopped and started again on
// the same port and socket, empty, as after a crash.
#include <sys/types.h>

#include <string>

namespace testing_support {

class RedisServer {
public:
    enum class Listen { Tcp, UnixSocket };
    // Throws std::runtime_error when the server cannot be started. A password, when given,
    // is required of every client (and is in Url).
    explicit RedisServer(Listen listen = Listen::Tcp, std::string password = "");
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // The directory_url of one of its databases.
    std::string Url(int database = 0) const;
    int Port() const { return _port; }  // 0 on a Unix socket

    // Kills the server (SIGKILL: what it holds is gone) and starts it again, empty.
    void Kill();
    void Start();
    // Stops it answering (SIGSTOP), as a frozen or cut-off Redis; Thaw lets it go on.
    void Freeze();
    void Thaw();
    bool Running() const { return _pid > 0; }

private:
    bool Answers() const;

    Listen _listen;
    std::string _dir, _socket, _password;
    int _port = 0;
    pid_t _pid = -1;
};

}  // namespace testing_support
