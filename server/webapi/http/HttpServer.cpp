#include "server/webapi/http/HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/Log.h"
#include "server/webapi/http/HttpConnection.h"
#include "server/webapi/http/TaskPool.h"

namespace server::webapi {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// Worker threads end after this long without a request.
constexpr double kWorkerIdleSeconds = 30;
// Connections open at once past which their memory is handed back when they have gone.
constexpr int kTrimAfterPeak = 1024;
}  // namespace

class HttpServer::Impl {
public:
    Impl(const HttpLimits& limits, Handler handler, BodyLimit bodyLimit)
        : _limits(limits),
          _handler(std::move(handler)),
          _bodyLimit(std::move(bodyLimit)),
          _connectionServer{_limits,  _handler, _bodyLimit, *_workers, [this](const std::string& a) { Release(a); },
                            _inFlight, _stopping}
    {
        for (int i = 0; i < std::max(1, limits.ioThreads); ++i) {
            _contexts.push_back(std::make_unique<net::io_context>());
            _guards.emplace_back(_contexts.back()->get_executor());
        }
        _acceptor.emplace(*_contexts.front());
        _retry.emplace(*_contexts.front());
    }

    ~Impl()
    {
        Stop();
        // Queued requests finish first (their answers go nowhere), then the connections go.
        _workers.reset();
        _acceptor.reset();
        _retry.reset();
        _contexts.clear();
    }

    int Listen(const std::string& host, int port)
    {
        boost::system::error_code ec;
        const auto address = net::ip::make_address(host, ec);
        if (ec) throw std::runtime_error("webapi: " + host + " is not an IP address");
        const tcp::endpoint at(address, static_cast<unsigned short>(port));
        // SO_REUSEADDR only lets a restarted server bind past old TIME_WAIT connections; a
        // port that another process listens on stays an error.
        _acceptor->open(at.protocol(), ec);
        if (!ec) _acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) _acceptor->bind(at, ec);
        if (!ec) _acceptor->listen(1024, ec);
        if (!ec) return _acceptor->local_endpoint().port();
        throw std::runtime_error("webapi cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    }

    void Run()
    {
        Accept();
        std::vector<std::thread> threads;
        for (size_t i = 1; i < _contexts.size(); ++i) threads.emplace_back([this, i] { _contexts[i]->run(); });
        _contexts.front()->run();
        for (auto& t : threads) t.join();
    }

    void Stop()
    {
        std::call_once(_stopOnce, [this] {
            _stopping = true;
            net::post(*_contexts.front(), [this] {
                boost::system::error_code ignored;
                _acceptor->close(ignored);
                _retry->cancel();
            });
            // The requests already read get their answers before the loops end.
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(_limits.stopSeconds));
            while (_inFlight > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (_inFlight > 0)
                common::Log::Warning("webapi: stopped with " + std::to_string(_inFlight.load()) + " requests unanswered");
            for (auto& guard : _guards) guard.reset();
            for (auto& c : _contexts) c->stop();
        });
    }

    int Connections()
    {
        std::lock_guard lock(_mutex);
        return _connections;
    }

private:
    void Accept()
    {
        net::io_context& target = *_contexts[_nextContext++ % _contexts.size()];
        _acceptor->async_accept(target, [this](boost::system::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;  // stopped
            if (ec) {
                // Out of descriptors or memory: wait a little instead of spinning.
                common::Log::Warning("webapi: accept failed: " + ec.message());
                _retry->expires_after(std::chrono::milliseconds(100));
                _retry->async_wait([this](boost::system::error_code e) {
                    if (!e) Accept();
                });
                return;
            }
            Admit(std::move(socket));
            Accept();
        });
    }

    void Admit(tcp::socket socket)
    {
        boost::system::error_code ec;
        const auto peer = socket.remote_endpoint(ec);
        if (ec) return;
        std::string address = peer.address().to_string();
        {
            std::lock_guard lock(_mutex);
            int& fromThere = _perAddress[address];
            if (_connections >= _limits.maxConnections ||
                (_limits.maxConnectionsPerAddress > 0 && fromThere >= _limits.maxConnectionsPerAddress)) {
                if (fromThere == 0) _perAddress.erase(address);
                return;  // closed at once: the socket goes out of scope
            }
            ++fromThere;
            ++_connections;
            _peakSinceTrim = std::max(_peakSinceTrim, _connections);
        }
        std::make_shared<HttpConnection>(std::move(socket), std::move(address), _connectionServer)->Start();
    }

    void Release(const std::string& address)
    {
        bool trim = false;
        {
            std::lock_guard lock(_mutex);
            --_connections;
            auto it = _perAddress.find(address);
            if (it != _perAddress.end() && --it->second <= 0) _perAddress.erase(it);
            if (_peakSinceTrim >= kTrimAfterPeak && _connections <= _peakSinceTrim / 8) {
                _peakSinceTrim = _connections;
                trim = true;
            }
        }
        // After a flood of connections the allocator keeps their memory in its free lists;
        // hand it back to the system once most of them have gone.
        if (trim) net::post(*_contexts.front(), [] { malloc_trim(0); });
    }

    const HttpLimits _limits;
    const Handler _handler;
    const BodyLimit _bodyLimit;

    std::mutex _mutex;
    int _connections = 0;
    int _peakSinceTrim = 0;
    std::unordered_map<std::string, int> _perAddress;

    std::vector<std::unique_ptr<net::io_context>> _contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> _guards;
    std::optional<tcp::acceptor> _acceptor;
    std::optional<net::steady_timer> _retry;
    size_t _nextContext = 0;
    std::once_flag _stopOnce;
    std::atomic<int> _inFlight{0};
    std::atomic<bool> _stopping{false};
    std::optional<TaskPool> _workers{std::in_place, _limits.workers, kWorkerIdleSeconds};
    HttpConnection::Server _connectionServer;
};

HttpServer::HttpServer(const HttpLimits& limits, Handler handler, BodyLimit bodyLimit)
    : _impl(std::make_unique<Impl>(limits, std::move(handler), std::move(bodyLimit)))
{
}

HttpServer::~HttpServer() = default;

int HttpServer::Listen(const std::string& host, int port) { return _impl->Listen(host, port); }
void HttpServer::Run() { _impl->Run(); }
void HttpServer::Stop() { _impl->Stop(); }
int HttpServer::Connections() const { return _impl->Connections(); }

}  // namespace server::webapi
