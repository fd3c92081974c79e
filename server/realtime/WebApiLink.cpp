#include "server/realtime/WebApiLink.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <ctime>

#include "common/Log.h"
#include "server/realtime/RandomHex.h"

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace link = common::link;
using tcp = net::ip::tcp;

namespace {

constexpr auto kTimeout = std::chrono::seconds(2);
constexpr double kRetrySeconds = 1;
constexpr size_t kMaxQueuedKills = 10000;
constexpr size_t kMaxReply = 1 << 20;

// "http://host:port/prefix" as host, port and the link's path below the prefix.
std::optional<std::pair<std::string, std::pair<std::string, std::string>>> ParseUrl(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    std::string prefix;
    if (size_t slash = rest.find('/'); slash != std::string::npos) {
        prefix = rest.substr(slash);
        rest = rest.substr(0, slash);
        while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    }
    std::string host = rest, port = "80";
    if (size_t colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    // The resolver takes an IPv6 literal without its brackets, so they come off once the port has
    // been split away.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || port.empty()) return std::nullopt;
    return std::make_pair(host, std::make_pair(port, prefix + link::kPath));
}

}  // namespace

// `io` stands before `stream` because the stream is built on it and has to be destroyed first.
struct WebApiLink::Connection {
    net::io_context io;
    beast::tcp_stream stream{io};
    bool open = false;

    // Runs one asynchronous step to its end, or until the stream's deadline closes it.
    template <class Start>
    beast::error_code Step(Start&& start)
    {
        beast::error_code result;
        stream.expires_after(kTimeout);
        start([&result](beast::error_code ec, auto&&...) { result = ec; });
        // run() leaves the context stopped when its work is done. Without restart() the next step
        // would return at once, with `result` still reading as success.
        io.restart();
        io.run();
        return result;
    }
};

WebApiLink::WebApiLink(const common::Settings& settings, std::string service, std::function<void()> wake)
    : _service(std::move(service)),
      _secret(settings.Get(common::setting::ticket_secret)),
      _wake(std::move(wake)),
      _pollSeconds(settings.Get(common::setting::link_poll_ms) / 1000.0),
      _instance(RandomHex()),
      _roundTrip(metrics::Registry::Of(_service)
                     .Histograms("pomtaro_" + _service + "_link_round_trip_seconds",
                                 "time from a question to the web API to its answer", metrics::SecondsBuckets())
                     .With()),
      _linkFailures(metrics::Registry::Of(_service)
                        .Counters("pomtaro_" + _service + "_link_failures_total", "questions the web API did not answer")
                        .With())
{
    const std::string& url = settings.Get(common::setting::link_url);
    if (url.empty()) {
        common::Log::Info(_service + ": no link to the web API; bans reach this service only as tickets expire");
        _settled = true;
        return;
    }
    auto parsed = ParseUrl(url);
    if (!parsed) throw std::runtime_error("link_url must be http://HOST:PORT, not " + url);
    _endpoint = Endpoint{parsed->first, parsed->second.first, parsed->second.second};
}

WebApiLink::~WebApiLink()
{
    Stop();
    // Run uses the members, so it must end before they go. An exchange in flight is finished
    // first, which can take several step timeouts.
    if (_thread.joinable()) _thread.join();
}

void WebApiLink::Start(const std::string& outbox)
{
    if (!_endpoint || _thread.joinable()) return;
    if (!outbox.empty()) _outbox = std::make_unique<KillOutbox>(outbox, _service);
    _connection = std::make_unique<Connection>();
    _thread = std::thread([this] { Run(); });
}

void WebApiLink::Stop()
{
    {
        // Set under the lock so that Run cannot test its wait condition, miss the notification and
        // then sleep out the full interval.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
}

void WebApiLink::Report(link::WitnessedKill kill)
{
    if (!_endpoint) return;
    {
        std::lock_guard lock(_mutex);
        // The outbox names the kills it keeps.
        if (!_outbox) kill.id = _instance + "-" + std::to_string(_nextKill++);
        if (_kills.size() >= kMaxQueuedKills) {
            _kills.pop_front();
            if (!_dropLogged) common::Log::Warning(_service + ": the web API is away; the oldest kill reports are dropped");
            _dropLogged = true;
        }
        _kills.push_back(std::move(kill));
    }
    _changed.notify_all();
}

void WebApiLink::Tell(link::NodeReport node)
{
    if (!_endpoint) return;
    std::lock_guard lock(_mutex);
    _node = std::move(node);
}

void WebApiLink::Report(link::BattleNote battle)
{
    if (!_endpoint) return;
    {
        std::lock_guard lock(_mutex);
        if (_battles.size() >= kMaxQueuedKills) _battles.pop_front();  // the listing's loss only
        _battles.push_back(std::move(battle));
    }
    _changed.notify_all();
}

std::vector<link::Revocation> WebApiLink::TakeRevocations()
{
    std::lock_guard lock(_mutex);
    return std::exchange(_revoked, {});
}

void WebApiLink::Keep()
{
    if (!_outbox) return;
    std::vector<link::WitnessedKill> fresh;
    {
        std::lock_guard lock(_mutex);
        fresh.assign(std::make_move_iterator(_kills.begin()), std::make_move_iterator(_kills.end()));
        _kills.clear();
    }
    if (_outbox->Add(fresh)) return;
    // Kept in memory until the file takes them.
    std::lock_guard lock(_mutex);
    _kills.insert(_kills.begin(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

void WebApiLink::Run()
{
    using Clock = std::chrono::steady_clock;
    auto nextAsk = Clock::now();
    bool ok = true;
    std::unique_lock lock(_mutex);
    while (!_stop) {
        lock.unlock();
        // A kill is in the outbox before it is first sent, whether the web API answers or not.
        Keep();
        bool more = false;
        if (Clock::now() >= nextAsk) {
            ok = Sync(more);
            // Fail closed: until the web API has answered once, the service cannot know the
            // bans, so hellos wait rather than let a banned account's old ticket in.
            if (ok && !_settled.exchange(true)) _wake();
            if (!ok && !_settled && !_heldLogged) {
                common::Log::Warning(_service + ": hellos wait until the web API answers the link once; until then the "
                                                "service cannot know which tickets are revoked");
                _heldLogged = true;
            }
            nextAsk = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(ok ? _pollSeconds : kRetrySeconds));
        }
        lock.lock();
        if (more) {
            nextAsk = Clock::now();
            continue;
        }
        // Kills and battle notes wake it early while the web API answers (to send them), and
        // kills with an outbox always (to keep them); otherwise the next question waits for its time.
        _changed.wait_until(lock, nextAsk, [&] {
            return _stop || (!_kills.empty() && (ok || _outbox)) || (ok && !_battles.empty());
        });
        if (ok && (!_kills.empty() || !_battles.empty())) nextAsk = Clock::now();
    }
    lock.unlock();
    Keep();
    Disconnect();
}

bool WebApiLink::Sync(bool& more)
{
    link::SyncRequest request;
    request.service = _service;
    request.since = _since;
    if (_outbox) request.kills = _outbox->Oldest(link::kMaxKills);
    {
        std::lock_guard lock(_mutex);
        if (!_outbox)
            for (size_t i = 0; i < _kills.size() && i < link::kMaxKills; ++i) request.kills.push_back(_kills[i]);
        request.node = std::exchange(_node, {});
        for (size_t i = 0; i < _battles.size() && i < link::kMaxBattles; ++i) request.battles.push_back(_battles[i]);
    }
    const std::string body = link::Encode(request);
    const std::string signature = link::SignRequest(_secret, body, std::time(nullptr));
    const auto asked = std::chrono::steady_clock::now();
    auto answer = Post(body, signature);
    std::optional<link::SyncReply> reply;
    if (answer) reply = link::DecodeSyncReply(*answer);
    if (!reply) {
        _linkFailures.Inc();
        if (_up) common::Log::Warning(_service + ": the web API does not answer the link (link_url right? the same ticket_secret?); retrying every second");
        _up = false;
        Disconnect();
        return false;
    }
    _roundTrip.Observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    if (!_up) common::Log::Info(_service + ": the web API answers the link again");
    _up = true;
    _since = reply->next;
    more = reply->more;
    bool revoked = false;
    if (_outbox) {
        _outbox->Remove(request.kills);
        // A backlog (after the web API was away) goes on at once, a request's worth at a time.
        more = more || _outbox->Depth() > 0;
    }
    {
        std::lock_guard lock(_mutex);
        // Only the kills sent leave the queue; reports queued meanwhile wait for the next question.
        const size_t sent = _outbox ? request.kills.size() : std::min(request.kills.size(), _kills.size());
        if (!_outbox) _kills.erase(_kills.begin(), _kills.begin() + static_cast<long>(sent));
        _battles.erase(_battles.begin(),
                       _battles.begin() + static_cast<long>(std::min(request.battles.size(), _battles.size())));
        if (sent && !_killsReported)
            _killsReported = &metrics::Registry::Of(_service)
                                  .Counters("pomtaro_" + _service + "_kills_reported_total",
                                            "witnessed deaths the web API acknowledged")
                                  .With();
        if (sent) _killsReported->Inc(sent);
        _dropLogged = false;
        for (auto& r : reply->revoked) _revoked.push_back(std::move(r));
        revoked = !_revoked.empty();
    }
    if (revoked) _wake();
    return true;
}

std::optional<std::string> WebApiLink::Post(const std::string& body, const std::string& signature)
{
    Connection& c = *_connection;
    if (!c.open) {
        tcp::resolver resolver(c.io);
        beast::error_code ec;
        auto found = resolver.resolve(_endpoint->host, _endpoint->port, ec);
        if (ec) return std::nullopt;
        ec = c.Step([&](auto done) { c.stream.async_connect(found, done); });
        if (ec) return std::nullopt;
        c.open = true;
    }
    http::request<http::string_body> req{http::verb::post, _endpoint->target, 11};
    req.set(http::field::host, _endpoint->host);
    req.set(http::field::content_type, "application/json");
    req.set(link::kSignatureHeader, signature);
    req.keep_alive(true);
    req.body() = body;
    // Derives Content-Length from the body, so it has to come after the body is set.
    req.prepare_payload();
    if (c.Step([&](auto done) { http::async_write(c.stream, req, done); })) return std::nullopt;
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // A reply over 1 MiB makes the read fail, and the question counts as unanswered.
    parser.body_limit(kMaxReply);
    if (c.Step([&](auto done) { http::async_read(c.stream, buffer, parser, done); })) return std::nullopt;
    auto& res = parser.get();
    // The response stays readable after this, because the parser holds it and not the stream.
    if (!res.keep_alive()) Disconnect();
    if (res.result() != http::status::ok) return std::nullopt;
    auto header = res.find(link::kSignatureHeader);
    // A reply with a missing or wrong signature counts as no answer, so Sync leaves `_since` and
    // the queued kills as they were.
    if (header == res.end() || !link::ReplySigned(_secret, signature, std::string(header->value()), res.body()))
        return std::nullopt;
    return res.body();
}

void WebApiLink::Disconnect()
{
    if (!_connection || !_connection->open) return;
    beast::error_code ec;
    _connection->stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    _connection->stream.close();
    _connection->open = false;
}

}  // namespace server
