// pomtaro-flood webapi: connection, header, login and report floods and wrong passwords for
// the honest player's account against a web API, and an honest player beside them (its
// session requests and its logins, timed one by one).
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/WebApi.h"
#include "tools/pomtaro-flood/FloodMode.h"
#include "tools/pomtaro-flood/FloodOptions.h"
#include "tools/pomtaro-flood/HttpClient.h"
#include "tools/pomtaro-flood/LatencyStats.h"
#include "tools/pomtaro-flood/ProcessUsage.h"

namespace flood {

namespace {

using Clock = std::chrono::steady_clock;
namespace call = common::web_call;

constexpr double kRequestTimeout = 5.0;

struct Options {
    std::string host;
    int port = 0;
    std::string key = "pomtaro-loopback-key";
    int idle = 0;
    int slow = 0;
    int headerFlood = 0;
    int loginFlood = 0;
    int reportFlood = 0;
    double lockout = 0;
    double seconds = 20;
    double slowInterval = 5;
    int sources = 0;
    int serverPid = 0;
    double after = 5;
    double honestRate = 20;
};

common::CommandLine FloodCommandLine(Options& o)
{
    common::CommandLine line("usage: pomtaro-flood webapi --target HOST:PORT [options]");
    line.Option("--target", "HOST:PORT", "the web API under attack",
                [&o](const std::string& v) { ReadTarget(v, o.host, o.port); })
        .Heading("attacks (any together):")
        .Option("--idle", "N", "N connections that never send a byte (reopened when closed)", o.idle)
        .Option("--slow", "N", "N connections that send one header line every --slow-interval s", o.slow)
        .Option("--header-flood", "N", "N connections that send header lines as fast as they can", o.headerFlood)
        .Option("--login-flood", "T", "T threads posting logins of new accounts from one address", o.loginFlood)
        .Option("--report-flood", "T", "T accounts posting 128 KiB player reports as fast as they can", o.reportFlood)
        .Option("--lockout", "R",
                "R wrong passwords a second for the honest player's login account, from another address", o.lockout)
        .Heading("options:")
        .Option("--key", "KEY", "the client key (the_key) [default: the loopback default]", o.key)
        .Option("--seconds", "S", "how long the honest client is measured under attack [20]", o.seconds)
        .Option("--slow-interval", "S", "seconds between a slow connection's header lines [5]", o.slowInterval)
        .Option("--sources", "N",
                "spread the connection attacks over N source addresses 127.1.x.y (loopback targets only; 0: all "
                "from 127.0.0.3) [0]",
                o.sources)
        .Option("--server-pid", "PID", "sample the server's resident memory before, during and after", o.serverPid)
        .Option("--after", "S", "seconds to wait after the attack before the last memory sample [5]", o.after)
        .Option("--honest-rate", "R", "the honest player's session requests per second [20]", o.honestRate)
        .Text("On loopback the honest player comes from 127.0.0.1 and login floods from 127.0.0.2.");
    return line;
}

bool ParseOptions(const std::vector<std::string>& args, common::CommandLine& line, Options& o, std::string& error)
{
    const bool read = ReadOptions(line, args, error);
    if (!read) return false;
    if (o.host.empty() || o.port <= 0 || o.port > 65535) {
        error = "--target HOST:PORT is required";
        return false;
    }
    if (o.idle < 0 || o.slow < 0 || o.headerFlood < 0 || o.loginFlood < 0 || o.reportFlood < 0 || o.lockout < 0 ||
        o.sources < 0 || o.seconds <= 0 ||
        o.slowInterval <= 0 || o.honestRate <= 0) {
        error = "counts and times must not be negative";
        return false;
    }
    return true;
}

// On loopback the attack comes from addresses of its own (any of 127/8 works), never from
// the honest player's 127.0.0.1; elsewhere from this machine's address.
bool Loopback(const Options& o) { return o.host.rfind("127.", 0) == 0; }

std::string SourceAddress(const Options& o, int index)
{
    if (!Loopback(o)) return "";
    if (o.sources <= 0) return "127.0.0.3";
    const int k = index % o.sources;
    return "127.1." + std::to_string(k / 250) + "." + std::to_string(2 + k % 250);
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Idle and slow connections, all on one thread: opened, kept, reopened when the server
// closes them. A slow one has sent a request line and adds a header line every interval.
class ConnectionFlood {
public:
    explicit ConnectionFlood(const Options& o) : _o(o) {}
    ~ConnectionFlood() { Stop(); }

    void Start()
    {
        if (_o.idle + _o.slow == 0) return;
        _thread = std::thread([this] { Loop(); });
    }
    void Stop()
    {
        _stop.store(true);
        if (_thread.joinable()) _thread.join();
    }
    std::string Summary() const
    {
        return "connection flood: " + std::to_string(_open.load()) + " open at the end, " +
               std::to_string(_closedByServer.load()) + " closed by the server, " + std::to_string(_failed.load()) +
               " connects failed";
    }

private:
    struct Conn {
        int fd = -1;
        bool slow = false;
        bool connected = false;
        int lines = 0;
        Clock::time_point next;
    };

    void Open(Conn& c, int index)
    {
        c.fd = OpenConnection(_o.host, _o.port, SourceAddress(_o, index), true, 0);
        c.connected = false;
        c.lines = 0;
        c.next = Clock::now();
        if (c.fd < 0) {
            ++_failed;
            c.next = Clock::now() + std::chrono::milliseconds(200);  // retried later
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        ev.data.u32 = static_cast<uint32_t>(index);
        epoll_ctl(_epoll, EPOLL_CTL_ADD, c.fd, &ev);
    }

    void Drop(Conn& c, bool byServer)
    {
        if (c.fd < 0) return;
        close(c.fd);
        c.fd = -1;
        if (c.connected) --_open;
        if (byServer) ++_closedByServer;
        c.next = Clock::now() + std::chrono::milliseconds(200);  // an attacker reopens, a little later
    }

    void Loop()
    {
        _epoll = epoll_create1(EPOLL_CLOEXEC);
        std::vector<Conn> conns(static_cast<size_t>(_o.idle + _o.slow));
        for (size_t i = 0; i < conns.size(); ++i) {
            conns[i].slow = static_cast<int>(i) >= _o.idle;
            Open(conns[i], static_cast<int>(i));
        }
        std::vector<epoll_event> events(1024);
        char sink[4096];
        const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_o.slowInterval));
        while (!_stop.load()) {
            int n = epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), 50);
            for (int k = 0; k < n; ++k) {
                Conn& c = conns[events[k].data.u32];
                if (c.fd < 0) continue;
                if (events[k].events & (EPOLLERR | EPOLLHUP | EPOLLRDHUP | EPOLLIN)) {
                    if (events[k].events & EPOLLIN) while (recv(c.fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {}
                    Drop(c, c.connected);
                    continue;
                }
                if ((events[k].events & EPOLLOUT) && !c.connected) {
                    c.connected = true;
                    ++_open;
                    epoll_event ev{};
                    ev.events = EPOLLIN | EPOLLRDHUP;
                    ev.data.u32 = events[k].data.u32;
                    epoll_ctl(_epoll, EPOLL_CTL_MOD, c.fd, &ev);
                }
            }
            const auto now = Clock::now();
            for (size_t i = 0; i < conns.size(); ++i) {
                Conn& c = conns[i];
                if (c.fd < 0) {
                    if (now >= c.next) Open(c, static_cast<int>(i));
                    continue;
                }
                if (!c.slow || !c.connected || now < c.next) continue;
                std::string line = c.lines == 0 ? "POST " + std::string(call::GetUserdata.path) + " HTTP/1.1\r\nHost: x\r\n"
                                                : "X-Slow-" + std::to_string(c.lines) + ": a\r\n";
                if (send(c.fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
                    Drop(c, true);
                    continue;
                }
                ++c.lines;
                c.next = now + interval;
            }
        }
        for (auto& c : conns) Drop(c, false);
        close(_epoll);
    }

    const Options& _o;
    int _epoll = -1;
    std::atomic<bool> _stop{false};
    std::atomic<int> _open{0};
    std::atomic<long> _closedByServer{0};
    std::atomic<long> _failed{0};
    std::thread _thread;
};

// Connections that send one request line and then header lines without end, as fast as the
// server takes them; reopened when the server closes them.
class HeaderFlood {
public:
    explicit HeaderFlood(const Options& o) : _o(o) {}
    ~HeaderFlood() { Stop(); }

    void Start()
    {
        for (int i = 0; i < _o.headerFlood; ++i) _threads.emplace_back([this, i] { Run(i); });
    }
    void Stop()
    {
        _stop.store(true);
        for (auto& t : _threads) t.join();
        _threads.clear();
    }
    std::string Summary() const
    {
        return "header flood: " + std::to_string(_bytes.load() >> 20) + " MiB of header lines sent, " +
               std::to_string(_closedByServer.load()) + " connections closed by the server";
    }

private:
    void Run(int index)
    {
        std::string chunk;
        for (int i = 0; i < 2048; ++i) chunk += "X-Flood: aaaaaaaa\r\n";
        while (!_stop.load()) {
            int fd = OpenConnection(_o.host, _o.port, SourceAddress(_o, index), false, 2.0);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            std::string start = "POST " + std::string(call::GetUserdata.path) + " HTTP/1.1\r\nHost: x\r\n";
            send(fd, start.data(), start.size(), MSG_NOSIGNAL);
            while (!_stop.load()) {
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, 100) <= 0) continue;
                if (p.revents & (POLLERR | POLLHUP)) break;
                ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN) break;
                if (n > 0) _bytes += n;
            }
            if (!_stop.load()) ++_closedByServer;
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    const Options& _o;
    std::atomic<bool> _stop{false};
    std::atomic<long long> _bytes{0};
    std::atomic<long> _closedByServer{0};
    std::vector<std::thread> _threads;
};

// Threads that post logins of fresh accounts from one address: every one costs a hash.
class LoginFlood {
public:
    explicit LoginFlood(const Options& o) : _o(o) {}
    ~LoginFlood() { Stop(); }

    void Start()
    {
        for (int i = 0; i < _o.loginFlood; ++i) _threads.emplace_back([this, i] { Run(i); });
    }
    void Stop()
    {
        _stop.store(true);
        for (auto& t : _threads) t.join();
        _threads.clear();
    }
    std::string Summary() const
    {
        std::lock_guard lock(_mutex);
        std::string s = "login flood replies:";
        for (const auto& [word, count] : _replies) s += " " + word + "=" + std::to_string(count);
        return s;
    }

private:
    void Run(int index)
    {
        HttpClient client(_o.host, _o.port, Loopback(_o) ? "127.0.0.2" : "");
        std::mt19937 random(static_cast<unsigned>(index * 7919 + 1));
        while (!_stop.load()) {
            const std::string id = "fl" + std::to_string(random() % 100000000u);
            auto r = client.Request(true, call::Login.path, Form({{"userid", id}, {"password", "pw-" + id}}, _o.key, true),
                                    "", kRequestTimeout);
            const std::string word = r.status == 200 ? r.body.substr(0, 20) : (r.error.empty() ? "status" : r.error);
            std::lock_guard lock(_mutex);
            ++_replies[word];
        }
    }

    const Options& _o;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::map<std::string, long> _replies;
    std::vector<std::thread> _threads;
};

// Accounts of one address that post long player reports as fast as the server answers.
class ReportFlood {
public:
    explicit ReportFlood(const Options& o) : _o(o) {}
    ~ReportFlood() { Stop(); }

    void Start()
    {
        for (int i = 0; i < _o.reportFlood; ++i) _threads.emplace_back([this, i] { Run(i); });
    }
    void Stop()
    {
        _stop.store(true);
        for (auto& t : _threads) t.join();
        _threads.clear();
    }
    std::string Summary() const
    {
        char line[160];
        std::snprintf(line, sizeof line, "report flood: %ld stored (%.1f MB), %ld refused, %ld failed", _stored.load(),
                      _storedBytes.load() / 1e6, _refused.load(), _failed.load());
        return line;
    }

private:
    void Run(int index)
    {
        HttpClient client(_o.host, _o.port, Loopback(_o) ? "127.0.0.4" : "");
        const std::string id = "rf" + std::to_string(getpid() % 100000) + "x" + std::to_string(index);
        auto r = client.Request(true, call::Login.path, Form({{"userid", id}, {"password", "pw-" + id}}, _o.key, true), "",
                                30);
        const std::string cookie = HttpClient::CookieOf(r);
        const std::string content(128 * 1024, 'x');
        const std::string body = Form({{"title", "flood"}, {"content", content}}, _o.key, false);
        while (!_stop.load() && !cookie.empty()) {
            auto reply = client.Request(true, call::UserReport.path, body, cookie, kRequestTimeout);
            if (reply.status == 200 && reply.body == common::web_word::kOk) {
                ++_stored;
                _storedBytes += static_cast<long long>(content.size());
            } else if (reply.status == 200 && reply.body == common::web_word::kError) {
                ++_refused;
            } else {
                ++_failed;
            }
        }
    }

    const Options& _o;
    std::atomic<bool> _stop{false};
    std::atomic<long> _stored{0}, _refused{0}, _failed{0};
    std::atomic<long long> _storedBytes{0};
    std::vector<std::thread> _threads;
};

// Wrong passwords for one account from another address, at a steady pace.
class LockoutFlood {
public:
    LockoutFlood(const Options& o, std::string victim) : _o(o), _victim(std::move(victim)) {}
    ~LockoutFlood() { Stop(); }

    void Start()
    {
        if (_o.lockout > 0) _thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        _stop.store(true);
        if (_thread.joinable()) _thread.join();
    }
    std::string Summary() const
    {
        std::string s = "wrong passwords for " + _victim + ":";
        for (const auto& [word, count] : _replies) s += " " + word + "=" + std::to_string(count);
        return s;
    }

private:
    void Run()
    {
        HttpClient client(_o.host, _o.port, Loopback(_o) ? "127.0.0.2" : "");
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _o.lockout));
        auto next = Clock::now();
        while (!_stop.load()) {
            auto r = client.Request(true, call::Login.path, Form({{"userid", _victim}, {"password", "wrong"}}, _o.key, true),
                                    "", kRequestTimeout);
            ++_replies[r.status == 200 ? r.body.substr(0, 20) : (r.error.empty() ? "status" : r.error)];
            next += step;
            std::this_thread::sleep_until(next);
        }
    }

    const Options& _o;
    const std::string _victim;
    std::atomic<bool> _stop{false};
    std::map<std::string, long> _replies;  // read after Stop
    std::thread _thread;
};

// One player: a session kept alive with its record and battle results at a steady pace,
// and a second account that logs in and out every few seconds (well within what one
// address may ask by default).
class HonestPlayer {
public:
    // Fresh accounts each run: a session left from an earlier run would block the login.
    explicit HonestPlayer(const Options& o)
        : _o(o), _sessionId("hs" + std::to_string(getpid())), _loginId("hl" + std::to_string(getpid()))
    {
    }

    // Logs both accounts in once before the attack, so that the accounts exist.
    bool Prepare(std::string& error)
    {
        HttpClient c(_o.host, _o.port, Loopback(_o) ? "127.0.0.1" : "");
        for (const std::string& id : {_sessionId, _loginId}) {
            auto r = c.Request(true, call::Login.path, Form({{"userid", id}, {"password", "pw-honest"}}, _o.key, true), "",
                               30);
            if (r.status != 200 || (r.body != common::web_word::kOk && r.body != common::web_word::kNewAccount)) {
                error = "the honest player cannot log in as " + id + ": " +
                        (r.status ? r.body : r.error);
                return false;
            }
            c.Request(true, call::Logout.path, Form({}, _o.key, false), HttpClient::CookieOf(r), 30);
        }
        return true;
    }

    void Run(double seconds)
    {
        std::thread logins([&] { LoginLoop(seconds); });
        SessionLoop(seconds);
        logins.join();
    }

    LatencyStats requests;
    LatencyStats loginsAndLogouts;
    // The account that logs in and out.
    const std::string& LoginId() const { return _loginId; }

private:
    bool LogIn(HttpClient& c, const std::string& id, std::string& cookie, LatencyStats& stats)
    {
        auto t = Clock::now();
        auto r = c.Request(true, call::Login.path, Form({{"userid", id}, {"password", "pw-honest"}}, _o.key, true), "",
                           kRequestTimeout);
        const bool ok = r.status == 200 && r.body == common::web_word::kOk;
        stats.Add(ok, Since(t));
        cookie = ok ? HttpClient::CookieOf(r) : "";
        return ok;
    }

    void SessionLoop(double seconds)
    {
        HttpClient c(_o.host, _o.port, Loopback(_o) ? "127.0.0.1" : "");
        std::string cookie;
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _o.honestRate));
        auto next = Clock::now();
        int n = 0;
        while (Clock::now() < end) {
            if (cookie.empty() && !LogIn(c, _sessionId, cookie, requests)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            auto t = Clock::now();
            HttpClient::Response r;
            bool ok = false;
            if (++n % 2) {
                r = c.Request(true, call::GetUserdata.path, Form({}, _o.key, false), cookie, kRequestTimeout);
                ok = r.status == 200 && r.body.rfind("{\"unique_id\":", 0) == 0;
            } else {
                r = c.Request(true, call::UpdateBattle.path,
                              Form({{"iswin", "0"}, {"set_rate", "1516"}, {"set_playerPoint", std::to_string(n)}}, _o.key,
                                   false),
                              cookie, kRequestTimeout);
                ok = r.status == 200 && r.body == common::web_word::kOk;
            }
            requests.Add(ok, Since(t));
            if (r.status == 200 && !ok && r.body.rfind("session", 0) == 0) cookie.clear();  // log in again
            next += step;
            std::this_thread::sleep_until(next);
        }
        if (!cookie.empty()) c.Request(true, call::Logout.path, Form({}, _o.key, false), cookie, kRequestTimeout);
    }

    void LoginLoop(double seconds)
    {
        HttpClient c(_o.host, _o.port, Loopback(_o) ? "127.0.0.1" : "");
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        auto next = Clock::now();
        while (Clock::now() < end) {
            std::string cookie;
            if (LogIn(c, _loginId, cookie, loginsAndLogouts)) {
                auto t = Clock::now();
                auto r = c.Request(true, call::Logout.path, Form({}, _o.key, false), cookie, kRequestTimeout);
                loginsAndLogouts.Add(r.status == 200 && r.body == common::web_word::kOk, Since(t));
            }
            next += std::chrono::seconds(3);
            std::this_thread::sleep_until(next);
        }
    }

    const Options& _o;
    const std::string _sessionId;
    const std::string _loginId;
};

void PrintMemory(const char* when, int pid, double mib)
{
    if (pid <= 0) return;
    std::printf("server memory %s: %.0f MiB\n", when, mib);
}

}  // namespace

int RunWebApi(const std::vector<std::string>& args)
{
    Options o;
    std::string error;
    common::CommandLine line = FloodCommandLine(o);
    if (!ParseOptions(args, line, o, error)) return UsageExit("webapi", line, error);
    HonestPlayer honest(o);
    if (!honest.Prepare(error)) {
        std::cerr << "pomtaro-flood webapi: " << error << "\n";
        return 1;
    }
    std::printf("target %s:%d; attack: idle %d, slow %d every %.1f s, header flood %d, login flood %d, report flood %d, "
                "lockout %.0f/s; sources %d\n",
                o.host.c_str(), o.port, o.idle, o.slow, o.slowInterval, o.headerFlood, o.loginFlood, o.reportFlood,
                o.lockout, o.sources);
    const double cpuBefore = CpuSeconds(o.serverPid);
    const auto attackStart = Clock::now();
    PrintMemory("before", o.serverPid, ResidentMiB(o.serverPid));
    ConnectionFlood connections(o);
    HeaderFlood headers(o);
    LoginFlood logins(o);
    ReportFlood reports(o);
    LockoutFlood lockout(o, honest.LoginId());
    double peak = -1;
    {
        MemoryWatch watch(o.serverPid);
        connections.Start();
        headers.Start();
        logins.Start();
        reports.Start();
        lockout.Start();
        // Let the attack build up before the honest player is measured.
        std::this_thread::sleep_for(std::chrono::seconds(o.idle + o.slow > 0 ? 3 : 1));
        honest.Run(o.seconds);
        peak = watch.PeakMiB();
        connections.Stop();
        headers.Stop();
        logins.Stop();
        reports.Stop();
        lockout.Stop();
    }
    const double cpuDuring = CpuSeconds(o.serverPid);
    std::printf("%s\n%s\n", honest.requests.Summary("honest session requests").c_str(),
                honest.loginsAndLogouts.Summary("honest logins and logouts").c_str());
    if (o.idle + o.slow) std::printf("%s\n", connections.Summary().c_str());
    if (o.headerFlood) std::printf("%s\n", headers.Summary().c_str());
    if (o.loginFlood) std::printf("%s\n", logins.Summary().c_str());
    if (o.reportFlood) std::printf("%s\n", reports.Summary().c_str());
    if (o.lockout > 0) std::printf("%s\n", lockout.Summary().c_str());
    if (o.serverPid > 0)
        std::printf("server: %.0f %% of a core during the attack\n", 100 * (cpuDuring - cpuBefore) / Since(attackStart));
    PrintMemory("peak during the attack", o.serverPid, peak);
    if (o.serverPid > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(o.after));
        char when[64];
        std::snprintf(when, sizeof when, "%.0f s after the attack", o.after);
        PrintMemory(when, o.serverPid, ResidentMiB(o.serverPid));
    }
    return 0;
}

}  // namespace flood
