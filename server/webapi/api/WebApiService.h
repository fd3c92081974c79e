#pragma once
// The game's web API over HTTP/1.1: form posts under /Pomtaro/ answered with reply words,
// JSON records and plain downloads, as the one description in common/WebApi.h declares them.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/Settings.h"
#include "server/Service.h"
#include "server/webapi/http/HttpMessage.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

namespace ops {
class OpsConsole;
}

class ClaimJudge;
class ForwardedFor;
class HttpServer;
class LinkedNodes;
class ServiceLinkEndpoint;
class TicketRevocations;
class WebApiFigures;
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
    // Judges claims that waited too long and revokes the tickets of expired sessions.
    void Housekeeping();
    HttpResponse Answer(const HttpRequest& request);

    common::Settings _settings;
    std::unique_ptr<Store> _store;
    std::unique_ptr<TicketRevocations> _revocations;
    std::unique_ptr<ClaimJudge> _judge;
    std::unique_ptr<LinkedNodes> _nodes;
    std::unique_ptr<ServiceLinkEndpoint> _link;
    std::unique_ptr<WebApiHandlers> _handlers;
    std::unique_ptr<WebApiRouter> _router;
    std::unique_ptr<ops::OpsConsole> _console;
    std::unique_ptr<WebApiFigures> _figures;
    std::unique_ptr<ForwardedFor> _forwardedFor;
    std::unique_ptr<HttpServer> _http;
    std::mutex _keeperMutex;
    std::condition_variable _keeperWake;
    bool _stopping = false;
    std::thread _keeper;
};

}  // namespace server::webapi
