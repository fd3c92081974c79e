#pragma once
// One HTTP request and its answer as the web API sees them, apart from the transport that
// carried them.
#include <string>
#include <utility>
#include <vector>

namespace server::webapi {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::string query;   // after the '?', still encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;
    // The body was not kept: longer than the path allows, or not a plain form.
    bool bodyRefused = false;
    // A trusted proxy says the client reached it over HTTPS.
    bool viaHttps = false;

    // The values of every header of this name (case-insensitive), in order.
    std::vector<std::string> HeaderValues(const std::string& name) const;
    // The value of the first cookie of this name, or "" (a client sends back every piece it
    // kept, such as "HttpOnly", so only the named piece is read).
    std::string Cookie(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string setCookie;  // the Set-Cookie header's value; none when empty
    std::string contentType = {};  // empty: plain UTF-8 text
    std::vector<std::pair<std::string, std::string>> headers = {};  // any further ones
};

}  // namespace server::webapi
