#pragma once
// The game's web API over HTTP/1.1: form posts under /Pomtaro/ answered with reply words,
// JSON records and plain downloads, as the one description in common/WebApi.h declares them.
#include <memory>

#include "common/Settings.h"
#include "server/Service.h"
#include "server/webapi/Store.h"

namespace server::webapi {

class HttpServer;
class WebApiHandlers;
class WebApiRouter;

class WebApiService : public Service {
public:
    // store: null opens the SQLite store in the data directory.
    explicit WebApiService(const common::Settings& settings, std::unique_ptr<Store> store = nullptr);
    ~WebApiService() override;

    const char* Name() const override { return "webapi"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override;

private:
    common::Settings _settings;
    std::unique_ptr<Store> _store;
    std::unique_ptr<WebApiHandlers> _handlers;
    std::unique_ptr<WebApiRouter> _router;
    std::unique_ptr<HttpServer> _http;
};

}  // namespace server::webapi
