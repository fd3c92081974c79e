#include "server/webapi/WebApiService.h"

#include <sodium.h>

#include <stdexcept>

#include "server/webapi/HttpServer.h"
#include "server/webapi/SqliteStore.h"
#include "server/webapi/WebApiHandlers.h"
#include "server/webapi/WebApiRouter.h"

namespace server::webapi {

WebApiService::WebApiService(const common::Settings& settings, std::unique_ptr<Store> store)
    : _settings(settings), _store(std::move(store))
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (!_store) _store = std::make_unique<SqliteStore>(common::DataDir(settings, "server"));
    _handlers = std::make_unique<WebApiHandlers>(settings, *_store);
    _router = std::make_unique<WebApiRouter>(*_handlers, *_store, settings.Get("client_key"));
}

WebApiService::~WebApiService()
{
    Stop();
    _http.reset();  // before the router and the store it calls
}

int WebApiService::Start(int port)
{
    HttpLimits limits;
    limits.idleSeconds = _settings.GetInt("webapi_idle_timeout");
    limits.requestSeconds = _settings.GetInt("webapi_request_timeout");
    limits.writeSeconds = limits.requestSeconds;
    limits.maxConnections = _settings.GetInt("webapi_max_connections");
    limits.maxConnectionsPerAddress = _settings.GetInt("webapi_connections_per_address");
    limits.ioThreads = _settings.GetInt("webapi_io_threads");
    limits.workers = _settings.GetInt("webapi_threads");
    _http = std::make_unique<HttpServer>(
        limits,
        [this](const HttpRequest& request) {
            if (request.method == "POST") return _router->Post(request);
            if (request.method == "GET") return _router->Get(request);
            return HttpResponse{404, "", ""};
        },
        &WebApiRouter::MaxBody);
    return _http->Listen(_settings.Get("webapi_bind"), port);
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
