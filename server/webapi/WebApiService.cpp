#include "server/webapi/WebApiService.h"

#include <httplib.h>
#include <sodium.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "common/Log.h"
#include "server/webapi/Replies.h"
#include "server/webapi/SqliteStore.h"
#include "server/webapi/TimeText.h"

namespace server::webapi {

// cpp-httplib's listen backlog is fixed at 5 in the library build; a burst of connections
// would wait a second for SYN retries. Listening again on the bound socket widens it.
class HttpServer : public httplib::Server {
public:
    void WidenBacklog(int backlog) { ::listen(svr_sock_.load(), backlog); }
};

namespace {

constexpr const char* kPrefix = "/Pomtaro/";
constexpr const char* kCookieName = "pomtaro_session=";
constexpr int64_t kRankingRebuildMs = 60'000;
constexpr int64_t kTextCacheMs = 1'000;
constexpr int kRankingSize = 100;
// Reports carry the whole chat log, which URL-encoded Japanese text triples.
constexpr size_t kMaxReportBody = 256 * 1024;
// Bodies past this are not read at all; the library answers 413 and closes.
constexpr size_t kMaxReadBody = 1024 * 1024;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The session token of the request's cookie, or "" (the client sends back every piece it
// kept, such as "HttpOnly", so only our own piece is read).
std::string SessionToken(const httplib::Request& req)
{
    size_t n = req.get_header_value_count("Cookie");
    for (size_t i = 0; i < n; ++i) {
        std::string header = req.get_header_value("Cookie", i);
        size_t pos = 0;
        while (pos < header.size()) {
            size_t end = header.find(';', pos);
            if (end == std::string::npos) end = header.size();
            std::string piece = header.substr(pos, end - pos);
            pos = end + 1;
            size_t a = piece.find_first_not_of(' ');
            if (a == std::string::npos) continue;
            piece = piece.substr(a);
            if (piece.rfind(kCookieName, 0) != 0) continue;
            std::string token = piece.substr(std::strlen(kCookieName));
            while (!token.empty() && token.back() == ' ') token.pop_back();
            if (token.size() != 32) return "";
            for (char c : token)
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return "";
            return token;
        }
    }
    return "";
}

bool SameKey(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

WebApiService::WebApiService(const common::Settings& settings, std::unique_ptr<Store> store)
    : _settings(settings),
      _store(std::move(store)),
      _clientKey(settings.Get("client_key")),
      _sessionTimeout(std::max(1, settings.GetInt("session_timeout"))),
      _ticketLifetime(std::max(1, settings.GetInt("ticket_lifetime")))
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (!_store) _store = std::make_unique<SqliteStore>(ServerDataDir(settings.Get("data_dir")));
    _passwordCost.opsLimit = static_cast<unsigned long long>(std::max(1, settings.GetInt("pwhash_opslimit")));
    _passwordCost.memLimit = static_cast<size_t>(std::max(8, settings.GetInt("pwhash_memlimit_kib"))) * 1024;
    const int loginThreads = std::max(1, settings.GetInt("webapi_login_threads"));
    // Hashing is the one heavy thing the API does; at a lower priority it only takes the
    // time the other requests leave. The short queue turns a login flood into quick "error"s.
    _loginPool = std::make_unique<WorkerPool>(loginThreads, static_cast<size_t>(loginThreads) * 16, 10);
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
        const size_t limit = MaxBodyFor(req.path);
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
        std::optional<Reply> reply;
        if (tooLong) reply = Reply{kError, ""};
        else reply = HandlePost(req, body);
        if (!reply) {
            res.status = 404;
            return;
        }
        if (!reply->sessionToken.empty())
            res.set_header("Set-Cookie", std::string(kCookieName) + reply->sessionToken + "; path=/; HttpOnly");
        res.set_content(reply->body, "text/plain; charset=utf-8");
    });
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        auto text = HandleGet(req.path);
        if (!text) {
            res.status = 404;
            return;
        }
        res.set_content(*text, "text/plain; charset=utf-8");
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

size_t WebApiService::MaxBodyFor(const std::string& path)
{
    return path == "/Pomtaro/userReport.php" ? kMaxReportBody : kMaxBodyBytes;
}

const std::unordered_map<std::string, WebApiService::PostRoute>& WebApiService::PostRoutes()
{
    using S = WebApiService;
    static const std::unordered_map<std::string, PostRoute> t_routes = {
        {"login.php", {&S::Login, false, kMaxBodyBytes}},
        {"userData.php", {&S::UserDataJson, true, kMaxBodyBytes}},
        {"updateAfterTheBattle.php", {&S::UpdateBattle, true, kMaxBodyBytes}},
        {"updateNickName.php", {&S::UpdateNickName, true, kMaxBodyBytes}},
        {"updateCharacterType.php", {&S::UpdateCharacterType, true, kMaxBodyBytes}},
        {"updateCharaHash.php", {&S::UpdateCharaHash, true, kMaxBodyBytes}},
        {"updateTodohuken.php", {&S::UpdateTodohuken, true, kMaxBodyBytes}},
        {"userReport.php", {&S::UserReport, true, kMaxReportBody}},
        {"Campaign/sendCampaign.php", {&S::SendCampaign, true, kMaxBodyBytes}},
        {"execBan.php", {&S::ExecBan, true, kMaxBodyBytes}},
        {"updateSessionTime.php", {&S::UpdateSessionTime, true, kMaxBodyBytes}},
        {"logout.php", {&S::Logout, true, kMaxBodyBytes}},
        {"realtimeTicket.php", {&S::RealtimeTicket, true, kMaxBodyBytes}},
        {"getOtherPlayer.php", {&S::NoFriend, false, kMaxBodyBytes}},
        {"getFriendPlayer.php", {&S::NoFriend, false, kMaxBodyBytes}},
    };
    return t_routes;
}

std::optional<Reply> WebApiService::HandlePost(const httplib::Request& request, const std::string& body)
{
    const std::string& path = request.path;
    if (path.rfind(kPrefix, 0) != 0) return std::nullopt;
    auto route = PostRoutes().find(path.substr(std::strlen(kPrefix)));
    if (route == PostRoutes().end()) return std::nullopt;
    if (body.size() > route->second.maxBody) return Reply{kError, ""};
    auto form = Form::Parse(body);
    if (!form) return Reply{kError, ""};
    const std::string* key = form->Find("the_key");
    if (!key || !SameKey(*key, _clientKey)) return Reply{kKey, ""};

    Call call{request, *form, {}, {}, static_cast<int64_t>(std::time(nullptr))};
    if (route->second.needsSession) {
        const std::string token = SessionToken(request);
        if (token.empty()) return Reply{kSessionTimeoutUid, ""};
        switch (_store->TouchSession(token, call.now, _sessionTimeout, call.session)) {
        case SessionState::Unknown: return Reply{kSessionTimeoutUid, ""};
        case SessionState::Expired: return Reply{kSessionTimeout, ""};
        case SessionState::Live: break;
        }
        switch (_store->FindUser(call.session.uniqueId, call.user)) {
        case StoreStatus::Ok: break;
        case StoreStatus::NotFound:
            _store->CloseSession(token);
            return Reply{kSessionTimeoutUid, ""};
        default: return Reply{kErrorDb, ""};
        }
        // A ban set by an operator while the player was online takes effect at once.
        if (call.user.banUntil > call.now) {
            _store->CloseSessionsOf(call.user.uniqueId);
            return Reply{BanNotice(call.user.banUntil), ""};
        }
    }
    return route->second.handler(*this, call);
}

std::optional<std::string> WebApiService::HandleGet(const std::string& path)
{
    if (path == "/Pomtaro/currentVersion.txt") {
        std::string v = CachedText(kTextVersion);
        return v.empty() ? _settings.Get("app_version") : v;
    }
    if (path == "/Pomtaro/Ranking/rateRanking.txt") return RankingText(RankingOrder::Rate);
    if (path == "/Pomtaro/Ranking/winRanking.txt") return RankingText(RankingOrder::Wins);
    if (path == "/Pomtaro/Campaign/Campaign.txt") return CampaignText();
    if (path == "/Pomtaro/pointTable.txt") return PointTableText();
    return std::nullopt;
}

std::string WebApiService::CachedText(const std::string& key)
{
    const int64_t now = NowMs();
    {
        std::lock_guard lock(_cacheMutex);
        auto it = _cache.find(key);
        if (it != _cache.end() && now - it->second.builtAtMs < kTextCacheMs) return it->second.text;
    }
    // Operators change these texts from another process; a second's delay is fine.
    std::string text = _store->GetText(key);
    std::lock_guard lock(_cacheMutex);
    _cache[key] = CachedValue{text, now};
    return text;
}

std::string WebApiService::CampaignText()
{
    std::string stored = CachedText(kTextCampaign);
    return stored.empty() ? NoCampaignText() : stored;
}

std::string WebApiService::RankingText(RankingOrder order)
{
    const std::string key = order == RankingOrder::Rate ? "#rateRanking" : "#winRanking";
    const int64_t nowMs = NowMs();
    {
        std::lock_guard lock(_cacheMutex);
        auto it = _cache.find(key);
        if (it != _cache.end() && nowMs - it->second.builtAtMs < kRankingRebuildMs) return it->second.text;
    }
    std::unique_lock build(_rankingBuild, std::try_to_lock);
    if (!build.owns_lock()) {
        // Someone is rebuilding: serve the old ranking when there is one.
        {
            std::lock_guard lock(_cacheMutex);
            auto it = _cache.find(key);
            if (it != _cache.end()) return it->second.text;
        }
        build.lock();
    }
    {
        std::lock_guard lock(_cacheMutex);
        auto it = _cache.find(key);
        if (it != _cache.end() && nowMs - it->second.builtAtMs < kRankingRebuildMs) return it->second.text;
    }
    const int64_t now = nowMs / 1000;
    std::string text = RankingJson(_store->Ranking(order, kRankingSize, now), FormatLocalTime(now), now);
    std::lock_guard lock(_cacheMutex);
    _cache[key] = CachedValue{text, nowMs};
    return text;
}

}  // namespace server::webapi
