#include "server/webapi/api/WebApiFigures.h"

#include "common/ServiceLink.h"
#include "common/WebApi.h"
#include "server/webapi/api/ops/OpsConsole.h"

namespace server::webapi {

namespace {
namespace word = common::web_word;

constexpr const char* kWords[] = {word::kOk,           word::kNewAccount,     word::kError,          word::kErrorIdPw,
                                  word::kErrorDb,      word::kErrorMineData,  word::kErrorNoFriend,  word::kErrorBan,
                                  word::kErrorMaintenance, word::kKey,        word::kSessionTimeout, word::kSessionTimeoutUid,
                                  word::kMultipleLogin};

metrics::Registry& Figures() { return metrics::Registry::Of("webapi"); }
}  // namespace

WebApiFigures::WebApiFigures()
    : _requests(Figures().Counters("pomtaro_webapi_requests_total", "requests answered, by path and reply word",
                                   {"path", "word"})),
      _latency(Figures().Histograms("pomtaro_webapi_request_seconds", "time to answer a request, by path",
                                    metrics::SecondsBuckets(), {"path"})),
      _logins(Figures().Counters("pomtaro_webapi_logins_total", "logins and new accounts let in").With()),
      _loginRefusals(Figures().Counters("pomtaro_webapi_login_refusals_total", "logins refused, by reply word", {"word"})),
      _storeErrors(Figures().Counters("pomtaro_webapi_store_errors_total", "requests the store failed").With())
{
}

std::string WebApiFigures::PathLabel(const HttpRequest& request)
{
    const auto method = request.method == "GET" ? common::WebMethod::Get : common::WebMethod::Post;
    if (request.path == common::link::kPath || common::FindWebCall(method, request.path)) return request.path;
    if (ops::OpsConsole::Serves(request)) return ops::OpsConsole::PathLabel(request.path);
    return "other";
}

std::string WebApiFigures::WordLabel(const HttpResponse& response)
{
    if (response.status != 200) return "http_" + std::to_string(response.status);
    for (const char* w : kWords)
        if (response.body == w) return w;
    if (response.body.find(word::kBanNotice) != std::string::npos) return "ban";
    return "data";
}

void WebApiFigures::Count(const HttpRequest& request, const HttpResponse& response, double seconds)
{
    const std::string path = PathLabel(request), reply = WordLabel(response);
    _requests.With({path, reply}).Inc();
    _latency.With({path}).Observe(seconds);
    if (reply == word::kErrorDb || response.status >= 500) _storeErrors.Inc();
    if (path != common::web_call::Login.path) return;
    if (reply == word::kOk || reply == word::kNewAccount) _logins.Inc();
    else _loginRefusals.With({reply}).Inc();
}

}  // namespace server::webapi
