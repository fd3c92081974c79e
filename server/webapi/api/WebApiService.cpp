#include "server/webapi/api/WebApiService.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "server/webapi/ClaimJudge.h"
#include "server/webapi/http/ForwardedFor.h"
#include "server/webapi/http/HttpServer.h"
#include "server/webapi/LinkedNodes.h"
#include "server/webapi/ServiceLinkEndpoint.h"
#include "server/webapi/store/StoreUrl.h"
#include "server/webapi/TicketRevocations.h"
#include "server/webapi/api/WebApiFigures.h"
#include "server/webapi/api/WebApiHandlers.h"
#include "server/webapi/api/WebApiRouter.h"
#include "server/webapi/api/ops/OpsConsole.h"

namespace server::webapi {

namespace {
// A claim may reach the web API before the room service's report of its kill.
constexpr double kClaimHoldSeconds = 10;
constexpr auto kHousekeepingPeriod = std::chrono::milliseconds(250);

}  // namespace

WebApiService::WebApiService(const common::Settings& settings, std::unique_ptr<Store> store)
    : _settings(settings), _store(std::move(store))
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (!_store) _store = OpenStore(settings);
    _revocations = std::make_unique<TicketRevocations>(*_store, std::max(1, settings.Get(common::setting::ticket_lifetime)),
                                                       std::max(1, settings.Get(common::setting::session_timeout)));
    _judge = std::make_unique<ClaimJudge>(*_store, kClaimHoldSeconds);
    _nodes = std::make_unique<LinkedNodes>();
    _link = std::make_unique<ServiceLinkEndpoint>(*_store, *_revocations, *_judge, *_nodes,
                                                  settings.Get(common::setting::ticket_secret),
                                                  settings.Get(common::setting::vouch_results) == 1);
    _handlers = std::make_unique<WebApiHandlers>(settings, *_store, *_revocations, *_judge);
    _router = std::make_unique<WebApiRouter>(*_handlers, *_store, settings.Get(common::setting::client_key));
    _console = std::make_unique<ops::OpsConsole>(_settings, *_store, *_handlers, *_nodes);
    _figures = std::make_unique<WebApiFigures>();
    _forwardedFor = std::make_unique<ForwardedFor>(settings.Get(common::setting::webapi_trusted_proxies));
}

WebApiService::~WebApiService()
{
    Stop();
    {
        std::lock_guard lock(_keeperMutex);
        _stopping = true;
    }
    _keeperWake.notify_all();
    if (_keeper.joinable()) _keeper.join();
    _http.reset();  // before the router and the store it calls
}

void WebApiService::Housekeeping()
{
    std::unique_lock lock(_keeperMutex);
    while (!_keeperWake.wait_for(lock, kHousekeepingPeriod, [this] { return _stopping; })) {
        lock.unlock();
        _judge->Tick();
        _revocations->RevokeExpiredSessions(std::time(nullptr));
        lock.lock();
    }
}

int WebApiService::Start(int port)
{
    HttpLimits limits;
    limits.idleSeconds = _settings.Get(common::setting::webapi_idle_timeout);
    limits.requestSeconds = _settings.Get(common::setting::webapi_request_timeout);
    limits.writeSeconds = limits.requestSeconds;
    limits.maxConnections = _settings.Get(common::setting::webapi_max_connections);
    limits.maxConnectionsPerAddress = _settings.Get(common::setting::webapi_connections_per_address);
    limits.ioThreads = _settings.Get(common::setting::webapi_io_threads);
    limits.workers = _settings.Get(common::setting::webapi_threads);
    _http = std::make_unique<HttpServer>(
        limits,
        [this](const HttpRequest& request) {
            const auto start = std::chrono::steady_clock::now();
            auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
            try {
                HttpResponse response;
                auto client = _forwardedFor->ClientOf(request);
                const bool viaHttps = _forwardedFor->ViaHttps(request);
                if (client || viaHttps) {
                    HttpRequest forwarded = request;
                    if (client) forwarded.remoteAddress = std::move(*client);
                    forwarded.viaHttps = viaHttps;
                    response = Answer(forwarded);
                } else {
                    response = Answer(request);
                }
                _figures->Count(request, response, seconds());
                return response;
            } catch (...) {
                _figures->Count(request, HttpResponse{500, "", ""}, seconds());
                throw;
            }
        },
        &WebApiRouter::MaxBody);
    const int bound = _http->Listen(_settings.Get(common::setting::webapi_bind), port);
    if (!_keeper.joinable()) _keeper = std::thread([this] { Housekeeping(); });
    return bound;
}

HttpResponse WebApiService::Answer(const HttpRequest& request)
{
    if (ServiceLinkEndpoint::Serves(request)) return _link->Answer(request);
    if (ops::OpsConsole::Serves(request)) return _console->Answer(request);
    if (request.method == "POST") return _router->Post(request);
    if (request.method == "GET") return _router->Get(request);
    return HttpResponse{404, "", ""};
}

void WebApiService::Run()
{
    if (_http) _http->Run();
}

void WebApiService::Stop()
{
    if (_http) _http->Stop();
}

}  // namespace server::webapi
