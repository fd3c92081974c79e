#pragma once
// One client connection of the HttpServer: wait for a request (idle deadline), read it
// (request deadline), hand it to a worker, write the answer (write deadline), and again
// while the client keeps the connection alive. Malformed or oversized requests are answered
// with a status and the connection closed.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "server/webapi/http/HttpRequestParser.h"
#include "server/webapi/http/HttpServer.h"
#include "server/webapi/http/TaskPool.h"

namespace server::webapi {

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // What a connection needs of its server.
    struct Server {
        const HttpLimits& limits;
        const HttpServer::Handler& handler;
        const HttpServer::BodyLimit& bodyLimit;
        TaskPool& workers;
        // Called once when the connection ends, with the address it was admitted for.
        std::function<void(const std::string& address)> release;
        // Requests read and not yet answered; while stopping, answers close their connection.
        std::atomic<int>& inFlight;
        const std::atomic<bool>& stopping;
    };

    HttpConnection(boost::asio::ip::tcp::socket socket, std::string address, Server& server);
    ~HttpConnection();

    void Start();

private:
    void WaitForRequest();
    void ReadRequest();
    void ReadBody();
    void Dispatch();
    void Write(HttpResponse response, bool keepAlive, bool refusal = false);
    // A status without a body, and the connection closed after it.
    void Refuse(int status);
    // After a refusal the client may still be sending: reads and drops that for a moment,
    // so that closing does not reset the connection before the client has read the answer.
    void Drain(size_t left);
    void Close();

    boost::beast::tcp_stream _stream;
    boost::asio::steady_timer _idle;  // the wait for a request holds no buffer, so it has a timer of its own
    boost::beast::flat_buffer _buffer;
    std::string _address;
    Server& _server;
    HttpRequest _request;
    std::optional<HttpRequestParser> _parser;
};

}  // namespace server::webapi
