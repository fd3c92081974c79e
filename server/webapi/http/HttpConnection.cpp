#include "server/webapi/http/HttpConnection.h"

#include <strings.h>

#include <boost/asio/post.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>

#include "common/Log.h"

namespace server::webapi {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

std::chrono::steady_clock::duration Seconds(double s)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Room for a request's header and some of its body in the read buffer; the buffer grows
// only for what a request really holds, and is given back between requests.
constexpr size_t kReadChunk = 2048;
// What a refused client may still send before the connection is closed on it.
constexpr double kDrainSeconds = 1;
constexpr size_t kDrainBytes = 64 * 1024;

}  // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, std::string address, Server& server)
    : _stream(std::move(socket)), _idle(_stream.get_executor()), _buffer(server.limits.maxHeaderBytes + 4 * kReadChunk), _address(std::move(address)),
      _server(server)
{
}

HttpConnection::~HttpConnection() { _server.release(_address); }

void HttpConnection::Start()
{
    _stream.socket().set_option(net::ip::tcp::no_delay(true));
    WaitForRequest();
}

void HttpConnection::WaitForRequest()
{
    if (_buffer.size() > 0) {  // the client sent its next request already
        ReadRequest();
        return;
    }
    // An idle connection keeps no buffer: thousands of them cost little.
    _buffer.shrink_to_fit();
    _idle.expires_after(Seconds(_server.limits.idleSeconds));
    _idle.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Close();  // nothing came in time
    });
    _stream.socket().async_wait(net::ip::tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
        self->_idle.cancel();
        if (ec) return self->Close();
        self->ReadRequest();
    });
}

void HttpConnection::ReadRequest()
{
    _request = HttpRequest{};
    _request.remoteAddress = _address;
    _parser.emplace(_request, _server.limits, _server.bodyLimit);
    _stream.expires_after(Seconds(_server.limits.requestSeconds));
    http::async_read_header(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec == http::error::header_limit) return self->Refuse(431);
        if (ec == http::error::body_limit) return self->Refuse(413);
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof) return self->Close();
        if (ec) return self->Refuse(400);
        if (!self->_parser->is_done() && self->_parser->ExpectsContinue()) {
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            return http::async_write(self->_stream, *interim, [self, interim](beast::error_code ec, size_t) {
                if (ec) return self->Close();
                self->ReadBody();
            });
        }
        self->ReadBody();
    });
}

void HttpConnection::ReadBody()
{
    if (_parser->is_done()) return Dispatch();
    http::async_read(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec == http::error::body_limit) return self->Refuse(413);
        if (ec == beast::error::timeout || ec == net::error::eof || ec == http::error::partial_message)
            return self->Close();
        if (ec) return self->Refuse(400);
        self->Dispatch();
    });
}

void HttpConnection::Dispatch()
{
    _stream.expires_never();
    const bool keepAlive = _parser->keep_alive();
    ++_server.inFlight;
    _server.workers.Post([self = shared_from_this(), keepAlive] {
        HttpResponse response;
        try {
            response = self->_server.handler(self->_request);
        } catch (const std::exception& e) {
            common::Log::Error("webapi: " + self->_request.path + ": " + e.what());
            response = HttpResponse{500, "", ""};
        }
        net::post(self->_stream.get_executor(), [self, response = std::move(response), keepAlive]() mutable {
            self->Write(std::move(response), keepAlive && !self->_server.stopping);
        });
    });
}

void HttpConnection::Write(HttpResponse response, bool keepAlive, bool refusal)
{
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status),
                                                                  _parser ? _parser->Version() : 11);
    if (response.status == 200)
        res->set(http::field::content_type,
                 response.contentType.empty() ? "text/plain; charset=utf-8" : response.contentType);
    if (!response.setCookie.empty()) res->set(http::field::set_cookie, response.setCookie);
    // A response may set several cookies; any other header is one line.
    for (const auto& [name, value] : response.headers) {
        if (strcasecmp(name.c_str(), "Set-Cookie") == 0) res->insert(name, value);
        else res->set(name, value);
    }
    res->body() = std::move(response.body);
    res->keep_alive(keepAlive);
    res->prepare_payload();
    _parser.reset();
    _request = HttpRequest{};
    _stream.expires_after(Seconds(_server.limits.writeSeconds));
    http::async_write(_stream, *res, [self = shared_from_this(), res, keepAlive, refusal](beast::error_code ec, size_t) {
        if (!refusal) --self->_server.inFlight;  // a dispatched request's answer has gone
        if (!ec && refusal) {
            beast::error_code ignored;
            self->_stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
            self->_stream.expires_after(Seconds(kDrainSeconds));
            return self->Drain(kDrainBytes);
        }
        if (ec || !keepAlive) return self->Close();
        self->WaitForRequest();
    });
}

void HttpConnection::Refuse(int status)
{
    _buffer.clear();
    _buffer.shrink_to_fit();
    Write(HttpResponse{status, "", ""}, false, true);
}

void HttpConnection::Drain(size_t left)
{
    _buffer.clear();
    if (left == 0) return Close();
    _stream.async_read_some(_buffer.prepare(std::min(left, kReadChunk)),
                            [self = shared_from_this(), left](beast::error_code ec, size_t n) {
                                if (ec) return self->Close();
                                self->Drain(left - std::min(left, n));
                            });
}

void HttpConnection::Close()
{
    beast::error_code ignored;
    _stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    _stream.close();
}

}  // namespace server::webapi
