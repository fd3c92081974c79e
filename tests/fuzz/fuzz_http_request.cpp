// The web API's HTTP request reader from arbitrary bytes: it ends in a request within its
// caps or in an error, never past them.
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/asio/buffer.hpp>

#include "server/webapi/http/HttpRequestParser.h"

using namespace server::webapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HttpLimits limits;
    limits.maxHeaderBytes = 1024;
    limits.maxHeaderLines = 8;
    limits.maxBodyBytes = 4096;
    const HttpServer::BodyLimit keep = [](std::string_view path) { return path.size() % 2 ? 64 : 1024; };
    HttpRequest request;
    HttpRequestParser parser(request, limits, keep);
    boost::beast::error_code ec;
    // Fed in pieces, as a socket hands them over; what the parser leaves is offered again
    // with more behind it.
    size_t at = 0;
    size_t window = 1;
    while (at < size && !parser.is_done()) {
        window = std::min(window, size - at);
        const size_t used = parser.put(boost::asio::buffer(data + at, window), ec);
        at += used;
        if (ec != boost::beast::http::error::need_more) break;
        ec = {};
        if (used == 0 && at + window >= size) break;  // nothing more to offer
        window = used == 0 ? window + 1 + data[at] % 97 : 1 + data[at % size] % 97;
    }
    if (request.headers.size() > 8) __builtin_trap();
    if (request.body.size() > 1024) __builtin_trap();
    return 0;
}
