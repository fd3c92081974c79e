#pragma once
// The web API's figures (pomtaro_webapi_*): requests by path and reply word with their
// latency, logins and their refusals, and store failures, all read from the answers, so
// that no handler has to count.
#include <string>

#include "server/metrics/Metrics.h"
#include "server/webapi/http/HttpMessage.h"

namespace server::webapi {

class WebApiFigures {
public:
    WebApiFigures();
    // One answered request; seconds from the handler's start to its answer.
    void Count(const HttpRequest& request, const HttpResponse& response, double seconds);

    // The labels a request is counted under: a known path or "other"; the reply word, "ban"
    // for a ban notice, "data" for anything else a call answers, "http_NNN" for a status.
    static std::string PathLabel(const HttpRequest& request);
    static std::string WordLabel(const HttpResponse& response);

private:
    metrics::Family<metrics::Counter>& _requests;
    metrics::Family<metrics::Histogram>& _latency;
    metrics::Counter& _logins;
    metrics::Family<metrics::Counter>& _loginRefusals;
    metrics::Counter& _storeErrors;
};

}  // namespace server::webapi
