#include "tools/pomtaro-flood/HttpClient.h"

#include "common/WebApi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace flood {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, MsLeft(deadline));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

// The value of a header (case-insensitive name) in a header block, or "".
std::string HeaderValue(const std::string& headers, const char* name)
{
    const size_t len = std::strlen(name);
    size_t pos = 0;
    while ((pos = headers.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        if (headers.size() - pos > len && strncasecmp(headers.c_str() + pos, name, len) == 0 && headers[pos + len] == ':') {
            size_t start = headers.find_first_not_of(' ', pos + len + 1);
            size_t end = headers.find("\r\n", pos);
            if (start == std::string::npos || start > end) return "";
            return headers.substr(start, (end == std::string::npos ? headers.size() : end) - start);
        }
    }
    return "";
}

}  // namespace

int OpenConnection(const std::string& host, int port, const std::string& source, bool nonBlocking, double timeout)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        close(fd);
        return -1;
    }
    if (!source.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    if (nonBlocking) return fd;  // the caller waits for the connect itself
    const auto deadline = After(timeout);
    int err = 0;
    socklen_t errLen = sizeof err;
    if (!WaitFor(fd, POLLOUT, deadline) || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0 || err != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

HttpClient::HttpClient(std::string host, int port, std::string source)
    : _host(std::move(host)), _port(port), _source(std::move(source))
{
}

HttpClient::~HttpClient() { Close(); }

void HttpClient::Close()
{
    if (_fd >= 0) close(_fd);
    _fd = -1;
    _reused = false;
}

HttpClient::Response HttpClient::Request(bool post, const std::string& path, const std::string& body,
                                         const std::string& cookie, double timeout)
{
    std::string req = std::string(post ? "POST " : "GET ") + path + " HTTP/1.1\r\nHost: " + _host + "\r\n";
    if (post)
        req += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (!cookie.empty()) req += "Cookie: " + cookie + "\r\n";
    req += "\r\n" + body;
    bool retry = false;
    Response r = Once(req, timeout, retry);
    if (retry) r = Once(req, timeout, retry);  // the kept connection had been closed: once more, fresh
    return r;
}

HttpClient::Response HttpClient::Once(const std::string& request, double timeout, bool& retry)
{
    Response r;
    retry = false;
    const auto deadline = After(timeout);
    if (_fd < 0) {
        _fd = OpenConnection(_host, _port, _source, false, timeout);
        _reused = false;
        if (_fd < 0) {
            r.error = "connect failed";
            return r;
        }
    }
    const bool reused = _reused;
    _reused = true;
    size_t sent = 0;
    while (sent < request.size()) {
        ssize_t n = send(_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(_fd, POLLOUT, deadline)) {
                r.error = "send timed out";
                Close();
                return r;
            }
        } else {
            retry = reused;
            r.error = "send failed";
            Close();
            return r;
        }
    }
    std::string all;
    char buf[16384];
    for (;;) {
        size_t end = all.find("\r\n\r\n");
        if (end != std::string::npos) {
            r.headers = all.substr(0, end + 2);
            std::string length = HeaderValue(r.headers, "Content-Length");
            size_t want = length.empty() ? 0 : std::stoul(length);
            if (all.size() >= end + 4 + want) {
                r.body = all.substr(end + 4, want);
                r.status = all.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(all.c_str() + 9) : -1;
                if (strcasecmp(HeaderValue(r.headers, "Connection").c_str(), "close") == 0) Close();
                return r;
            }
        }
        if (!WaitFor(_fd, POLLIN, deadline)) {
            r.error = "no answer in time";
            Close();
            return r;
        }
        ssize_t n = recv(_fd, buf, sizeof buf, 0);
        if (n > 0) {
            all.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        } else {
            retry = reused && all.empty();
            r.error = "connection closed";
            Close();
            return r;
        }
    }
}

std::string HttpClient::CookieOf(const Response& response)
{
    std::string value = HeaderValue(response.headers, "Set-Cookie");
    if (value.empty()) return "";
    std::string kept;
    size_t pos = 0;
    for (;;) {
        size_t sep = value.find("; ", pos);
        std::string piece = value.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos);
        if (piece.rfind("path=", 0) != 0) kept += piece + "; ";
        if (sep == std::string::npos) break;
        pos = sep + 2;
    }
    return kept;
}

std::string Form(std::initializer_list<std::pair<const char*, std::string>> fields, const std::string& key, bool keyLast)
{
    std::string body = keyLast ? "" : std::string(common::kWebKeyField) + "=" + key;
    for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + std::string(name) + "=" + value;
    if (keyLast) body += std::string("&") + common::kWebKeyField + "=" + key;
    return body;
}

}  // namespace flood
