#include "server/webapi/WebApiService.h"

#include <httplib.h>
#include <sodium.h>
#include <sys/socket.h>

#include <stdexcept>

#include "common/Log.h"
#include "server/webapi/Replies.h"
#include "server/webapi/SqliteStore.h"
#include "server/webapi/WebApiHandlers.h"
#include "server/webapi/WebApiRouter.h"

namespace server::webapi {

// cpp-httplib's listen backlog is fixed at 5 in the library build; a burst of connections
// would wait a second for SYN retries. Listening again on the bound socket widens it.
class HttpServer : public httplib::Server {
public:
    void WidenBacklog(int backlog) { ::listen(svr_sock_.load(), backlog); }
};

namespace {

// Bodies past this are not read at all; the library answers 413 and closes.
constexpr size_t kMaxReadBody = 1024 * 1024;

HttpRequest FromLibrary(const httplib::Request& req, std::string body)
{
    HttpRequest request;
    request.method = req.method;
    request.path = req.path;
    request.remoteAddress = req.remote_addr;
    request.body = std::move(body);
    for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
    return request;
}

void ToLibrary(const HttpResponse& response, httplib::Response& res)
{
    res.status = response.status;
    if (response.status != 200) return;
    if (!response.setCookie.empty()) res.set_header("Set-Cookie", response.setCookie);
    res.set_content(response.body, response.contentType.empty() ? "text/plain; charset=utf-8" : response.contentType);
}

}  // namespace

WebApiService::WebApiService(const common::Settings& settings, std::unique_ptr<Store> store)
    : _settings(settings), _store(std::move(store))
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (!_store) _store = std::make_unique<SqliteStore>(ServerDataDir(settings.Get("data_dir")));
    _handlers = std::make_unique<WebApiHandlers>(settings, *_store);
    _router = std::make_unique<WebApiRouter>(*_handlers, *_store, settings.Get("client_key"));
}

WebApiService::~WebApiService()
{
    Stop();
}

int WebApiService::Start(int port)
{
    _http = std::make_unique<HttpServer>();
    auto& http = *_http;
    const int threads = std::max(4, _settings.GetInt("webapi_threads"));
    // The library's built-in defaults (Nagle on, 5 requests per connection, a small pool)
    // cost 40 ms per request on loopback; each open connection holds one worker.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(10);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    http.set_payload_max_length(kMaxReadBody);

    http.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        const size_t limit = WebApiRouter::MaxBody(req.path);
        std::string body;
        bool tooLong = false;
        auto keep = [&](const char* data, size_t len) {
            if (tooLong || body.size() + len > limit) tooLong = true;
            else body.append(data, len);
            return true;
        };
        bool read = req.is_multipart_form_data()
                        ? reader([&](const httplib::MultipartFormData&) { tooLong = true; return true; },
                                 [&](const char*, size_t) { return true; })
                        : reader(keep);
        if (!read) return;  // the library answers a broken transfer itself
        if (tooLong) {
            // Refused before the route is looked up, as an over-long body of any path is.
            ToLibrary(HttpResponse{200, kError, ""}, res);
            return;
        }
        ToLibrary(_router->Post(FromLibrary(req, std::move(body))), res);
    });
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        ToLibrary(_router->Get(FromLibrary(req, "")), res);
    });
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            common::Log::Error("webapi: " + req.path + ": " + e.what());
        } catch (...) {
            common::Log::Error("webapi: " + req.path + ": unknown failure");
        }
        res.status = 500;
    });

    const std::string host = _settings.Get("webapi_bind");
    int bound = port;
    if (port == 0) bound = http.bind_to_any_port(host);
    else if (!http.bind_to_port(host, port)) bound = -1;
    if (bound <= 0) throw std::runtime_error("webapi cannot listen on " + host + ":" + std::to_string(port));
    http.WidenBacklog(1024);
    return bound;
}

void WebApiService::Run()
{
    if (_http) _http->listen_after_bind();
}

void WebApiService::Stop()
{
    if (_http) _http->stop();
}

}  // namespace server::webapi
