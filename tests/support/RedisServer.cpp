#include "tests/support/RedisServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/FreePort.h"

namespace testing_support {

namespace {

const char* const kServer = "/usr/bin/redis-server";

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

RedisServer::RedisServer(Listen listen, std::string password) : _listen(listen), _password(std::move(password))
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pomtaro-redis-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _dir = tmpl;
    if (_listen == Listen::Tcp)
        _port = FreePort();
    else
        _socket = _dir + "/redis.sock";
    Start();
}

RedisServer::~RedisServer()
{
    if (_pid > 0) {
        kill(_pid, SIGKILL);  // frozen or not
        waitpid(_pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

std::string RedisServer::Url(int database) const
{
    const std::string auth = _password.empty() ? "" : ":" + _password + "@";
    if (_listen == Listen::Tcp) return "redis://" + auth + "127.0.0.1:" + std::to_string(_port) + "/" + std::to_string(database);
    return "unix://" + _socket + "?db=" + std::to_string(database);
}

void RedisServer::Start()
{
    if (_pid > 0) return;
    std::vector<std::string> args{kServer, "--port", std::to_string(_port), "--bind", "127.0.0.1", "--dir", _dir,
                                  "--save", "", "--appendonly", "no", "--daemonize", "no", "--logfile", _dir + "/redis.log"};
    if (!_socket.empty()) args.insert(args.end(), {"--unixsocket", _socket, "--unixsocketperm", "700"});
    if (!_password.empty()) args.insert(args.end(), {"--requirepass", _password});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("cannot start redis-server");
    _pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Answers()) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("redis-server did not start: " + Slurp(_dir + "/redis.log"));
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("redis-server did not get ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void RedisServer::Kill()
{
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
}

void RedisServer::Freeze()
{
    if (_pid > 0) kill(_pid, SIGSTOP);
}

void RedisServer::Thaw()
{
    if (_pid > 0) kill(_pid, SIGCONT);
}

bool RedisServer::Answers() const
{
    int fd = -1;
    if (_socket.empty()) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(_port));
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (fd >= 0) close(fd);
            return false;
        }
    } else {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, _socket.c_str(), sizeof a.sun_path - 1);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (fd >= 0) close(fd);
            return false;
        }
    }
    // Loading is over once it answers a PING (with a password: that one is required).
    const char ping[] = "PING\r\n";
    char answer[8] = {};
    timeval t{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    const bool ok = write(fd, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1) && read(fd, answer, 7) >= 5 &&
                    (std::strncmp(answer, "+PONG", 5) == 0 || std::strncmp(answer, "-NOAUTH", 7) == 0);
    close(fd);
    return ok;
}

}  // namespace testing_support
