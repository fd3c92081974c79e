#pragma once
// Behind a proxy every request comes from the proxy's address, so the per-address limits
// would hold all players to one budget. A proxy the operator trusts (webapi_trusted_proxies)
// names the client in X-Forwarded-For; the last entry is the one that proxy wrote.
#include <optional>
#include <string>
#include <vector>

#include "server/webapi/http/HttpMessage.h"

namespace server::webapi {

class ForwardedFor {
public:
    // trusted: IP addresses separated by commas or blanks. Throws std::runtime_error on a
    // word that is not an IP address.
    explicit ForwardedFor(const std::string& trusted);

    // The client's address when the request came from a trusted proxy that named one (as an
    // IP address); none otherwise, and the request's own address stands.
    std::optional<std::string> ClientOf(const HttpRequest& request) const;
    // Whether a trusted proxy says the client reached it over HTTPS (X-Forwarded-Proto).
    bool ViaHttps(const HttpRequest& request) const;

private:
    bool Trusted(const HttpRequest& request) const;

    std::vector<std::string> _trusted;  // in the form the server writes addresses
};

}  // namespace server::webapi
