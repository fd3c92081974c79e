#include "server/webapi/http/HttpRequestParser.h"

#include <strings.h>

namespace server::webapi {

namespace http = boost::beast::http;

HttpRequestParser::HttpRequestParser(HttpRequest& out, const HttpLimits& limits, const HttpServer::BodyLimit& bodyLimit)
    : _out(out), _limits(limits), _bodyLimit(bodyLimit)
{
    header_limit(limits.maxHeaderBytes);
    body_limit(limits.maxBodyBytes);
}

void HttpRequestParser::on_request_impl(http::verb, string_view method, string_view target, int version, error_code&)
{
    _out.method.assign(method.data(), method.size());
    const size_t query = target.find('?');
    _out.path.assign(target.data(), query == string_view::npos ? target.size() : query);
    if (query != string_view::npos) _out.query.assign(target.data() + query + 1, target.size() - query - 1);
    _version = version;
    _keep = _bodyLimit(_out.path);
}

void HttpRequestParser::on_field_impl(http::field, string_view name, string_view value, error_code& ec)
{
    if (++_lines > _limits.maxHeaderLines) {
        ec = http::error::header_limit;
        return;
    }
    _out.headers.emplace_back(std::string(name.data(), name.size()), std::string(value.data(), value.size()));
}

void HttpRequestParser::on_header_impl(error_code&)
{
    for (const auto& [name, value] : _out.headers) {
        if (strcasecmp(name.c_str(), "Content-Type") == 0 && value.rfind("multipart/form-data", 0) == 0)
            _out.bodyRefused = true;  // forms come url-encoded; the rest is read and dropped
        if (strcasecmp(name.c_str(), "Expect") == 0 && strcasecmp(value.c_str(), "100-continue") == 0)
            _expectsContinue = true;
    }
}

void HttpRequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&)
{
    if (length && *length <= _keep && !_out.bodyRefused) _out.body.reserve(static_cast<size_t>(*length));
}

std::size_t HttpRequestParser::on_body_impl(string_view body, error_code&)
{
    Keep(body);
    return body.size();
}

std::size_t HttpRequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&)
{
    Keep(body);
    return body.size();
}

void HttpRequestParser::Keep(string_view piece)
{
    if (_out.bodyRefused) return;
    if (_out.body.size() + piece.size() > _keep) {
        _out.bodyRefused = true;
        _out.body.clear();
        _out.body.shrink_to_fit();
        return;
    }
    _out.body.append(piece.data(), piece.size());
}

}  // namespace server::webapi
