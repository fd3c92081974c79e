#include "server/metrics/MetricsService.h"

#include "server/metrics/Metrics.h"
#include "server/webapi/http/HttpServer.h"

namespace server::metrics {

namespace {
// A monitoring system or two scrape it; nothing here needs the web API's capacity.
webapi::HttpLimits ScrapeLimits()
{
    webapi::HttpLimits limits;
    limits.maxBodyBytes = 1024;
    limits.maxConnections = 64;
    limits.maxConnectionsPerAddress = 16;
    limits.ioThreads = 1;
    limits.workers = 2;
    return limits;
}
}  // namespace

MetricsService::MetricsService(const common::Settings& settings, std::vector<std::string> services)
    : _address(settings.Get(common::setting::metrics_address))
{
    for (const auto& s : services) _registries.push_back(&Registry::Of(s));
}

MetricsService::~MetricsService() = default;

bool MetricsService::Wanted(const common::Settings& settings) { return settings.Get(common::setting::metrics_port).has_value(); }

int MetricsService::Start(int port)
{
    _http = std::make_unique<webapi::HttpServer>(
        ScrapeLimits(),
        [this](const webapi::HttpRequest& request) {
            if (request.method != "GET" || request.path != "/metrics") return webapi::HttpResponse{404, "", ""};
            std::string body;
            for (const Registry* r : _registries) body += r->Render();
            return webapi::HttpResponse{200, std::move(body), "", "text/plain; version=0.0.4; charset=utf-8"};
        },
        [](std::string_view) { return size_t{0}; });
    return _http->Listen(_address, port);
}

void MetricsService::Run()
{
    if (_http) _http->Run();
}

void MetricsService::Stop()
{
    if (_http) _http->Stop();
}

}  // namespace server::metrics
