#pragma once
// The figures of the services of one process at GET /metrics, on a port of their own
// (metrics_port, on metrics_address), over the web API's HTTP server.
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "server/Service.h"

namespace server::webapi {
class HttpServer;
}

namespace server::metrics {

class Registry;

class MetricsService : public Service {
public:
    // services: the names of the registries it serves, in order.
    MetricsService(const common::Settings& settings, std::vector<std::string> services);
    ~MetricsService() override;

    const char* Name() const override { return "metrics"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override;

    // The metrics_port setting asks for figures (it is empty when they are off).
    static bool Wanted(const common::Settings& settings);

private:
    const std::string _address;
    std::vector<Registry*> _registries;
    std::unique_ptr<webapi::HttpServer> _http;
};

}  // namespace server::metrics
