#pragma once
// Reads one request into an HttpRequest as Beast parses it: the request line, at most
// `maxHeaderLines` header lines, and as much of the body as the path allows (the rest is
// counted and dropped, and the request marked refused).
#include <boost/beast/http/basic_parser.hpp>

#include "server/webapi/http/HttpMessage.h"
#include "server/webapi/http/HttpServer.h"

namespace server::webapi {

class HttpRequestParser : public boost::beast::http::basic_parser<true> {
public:
    HttpRequestParser(HttpRequest& out, const HttpLimits& limits, const HttpServer::BodyLimit& bodyLimit);

    int Version() const { return _version; }
    // The request asks for "100 Continue" before it sends its body.
    bool ExpectsContinue() const { return _expectsContinue; }

private:
    using string_view = boost::beast::string_view;
    using error_code = boost::beast::error_code;

    void on_request_impl(boost::beast::http::verb, string_view method, string_view target, int version,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field, string_view name, string_view value, error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) override;
    void on_finish_impl(error_code&) override {}
    void Keep(string_view piece);

    HttpRequest& _out;
    const HttpLimits& _limits;
    const HttpServer::BodyLimit& _bodyLimit;
    size_t _keep = 0;
    int _lines = 0;
    int _version = 11;
    bool _expectsContinue = false;
};

}  // namespace server::webapi
