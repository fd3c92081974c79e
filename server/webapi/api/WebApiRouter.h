#pragma once
// From an HTTP request to the handler of its call: the call is found in the web API's one
// description; the key, the session and every declared field are checked before the
// handler runs. Replies are always status 200 (the game reads words); an unknown path is 404.
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/WebApi.h"
#include "server/webapi/http/HttpMessage.h"
#include "server/webapi/api/WebApiHandlers.h"

namespace server::webapi {

class WebApiRouter {
public:
    // Throws std::logic_error when a call of the description has no handler.
    WebApiRouter(WebApiHandlers& handlers, Store& store, std::string clientKey);

    // GET: 200 "ok" while the node reaches its store, else 503 "store unreachable".
    static constexpr const char* kHealthPath = "/health";
    // GET: the public ranking page (HTML).
    static constexpr const char* kRankingsPath = "/rankings";

    // The largest body a post to this path may have (the default limit for unknown paths).
    static size_t MaxBody(std::string_view path);

    HttpResponse Post(const HttpRequest& request);
    HttpResponse Get(const HttpRequest& request);

private:
    using Handler = Reply (WebApiHandlers::*)(Call&);
    struct Route {
        const common::WebCall* call;
        Handler handler;
        bool closedInMaintenance = false;  // answered "errorMaintenance" while in maintenance
    };
    const Route* Find(common::WebMethod method, std::string_view path) const;
    // The session's account, or the reply word that refuses the call.
    std::optional<Reply> CheckSession(const HttpRequest& request, Call& call);
    static HttpResponse Answer(const Reply& reply);

    WebApiHandlers& _handlers;
    Store& _store;
    std::string _clientKey;
    std::vector<Route> _routes;
};

}  // namespace server::webapi
