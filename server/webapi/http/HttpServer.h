#pragma once
// HTTP/1.1 on Boost.Beast and Asio. A few I/O threads serve every connection; a request,
// once read, goes to a TaskPool, since a handler may wait for the store. Each connection has
// deadlines for the wait for its next request, for reading a request and for writing the
// answer; a request's header has a cap on bytes and on lines, its body a cap; connections
// have a cap in all and per address. Nothing runs while nothing happens.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/WebApi.h"
#include "server/webapi/http/HttpMessage.h"

namespace server::webapi {

struct HttpLimits {
    double idleSeconds = 10;     // a kept-alive connection's wait for the first byte of a request
    double requestSeconds = 10;  // from a request's first byte to its last
    double writeSeconds = 10;    // for the answer to leave
    uint32_t maxHeaderBytes = 8192;
    int maxHeaderLines = 64;
    // A longer body is answered 413 and the connection closed; every call's own limit fits.
    uint64_t maxBodyBytes = common::web_call::LargestBody();
    int maxConnections = 16384;
    int maxConnectionsPerAddress = 64;  // 0: no cap
    int ioThreads = 2;
    int workers = 64;  // handlers running at once
    double stopSeconds = 5;  // the longest Stop() waits for the requests in flight
};

class HttpServer {
public:
    // Runs on a worker thread and may block.
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // How many body bytes to keep for a path; a longer body reaches the handler refused.
    using BodyLimit = std::function<size_t(std::string_view path)>;

    HttpServer(const HttpLimits& limits, Handler handler, BodyLimit bodyLimit);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; the port bound (port 0 picks one). Throws std::runtime_error when
    // it cannot, a port in use included.
    int Listen(const std::string& host, int port);
    // Serves until Stop().
    void Run();
    // Stops accepting, answers the requests already read (closing their connections after
    // the answer), then ends Run(); waits at most stopSeconds for them. Safe from any thread
    // but a handler's.
    void Stop();

    // Open connections, for tests and the operator's view.
    int Connections() const;

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace server::webapi
