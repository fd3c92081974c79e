#pragma once
// The game's web API over HTTP/1.1: form posts under /Pomtaro/ answered with reply words
// (always status 200; the game reads words), JSON records and plain downloads.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/Settings.h"
#include "server/Service.h"
#include "server/webapi/Form.h"
#include "server/webapi/LoginThrottle.h"
#include "server/webapi/Passwords.h"
#include "server/webapi/Store.h"

namespace httplib {
struct Request;
}

namespace server::webapi {

class HttpServer;

// What a handler answers: the body text and, after a login, the session to set.
struct Reply {
    std::string body;
    std::string sessionToken;
};

// A post that passed the key check; with the account behind its session when the path needs one.
struct Call {
    const httplib::Request& request;
    const Form& form;
    Session session;
    UserRecord user;
    int64_t now = 0;
};

class WebApiService : public Service {
public:
    // store: null opens the SQLite store in the data directory.
    explicit WebApiService(const common::Settings& settings, std::unique_ptr<Store> store = nullptr);
    ~WebApiService() override;

    const char* Name() const override { return "webapi"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override;

    // The reply to a post, for any path (an unknown one gives none: 404).
    // Public so that the handlers can be driven without a socket.
    std::optional<Reply> HandlePost(const httplib::Request& request, const std::string& body);
    std::optional<std::string> HandleGet(const std::string& path);

private:
    using PostHandler = std::function<Reply(WebApiService&, Call&)>;
    struct PostRoute {
        PostHandler handler;
        bool needsSession;
        size_t maxBody;
    };
    static const std::unordered_map<std::string, PostRoute>& PostRoutes();
    static size_t MaxBodyFor(const std::string& path);

    // Handlers, one per path.
    Reply Login(Call& call);
    Reply UserDataJson(Call& call);
    Reply UpdateBattle(Call& call);
    Reply UpdateNickName(Call& call);
    Reply UpdateCharacterType(Call& call);
    Reply UpdateCharaHash(Call& call);
    Reply UpdateTodohuken(Call& call);
    Reply UserReport(Call& call);
    Reply SendCampaign(Call& call);
    Reply ExecBan(Call& call);
    Reply UpdateSessionTime(Call& call);
    Reply Logout(Call& call);
    Reply RealtimeTicket(Call& call);
    Reply NoFriend(Call& call);

    std::string RankingText(RankingOrder order);
    std::string CachedText(const std::string& key);
    std::string CampaignText();

    common::Settings _settings;
    std::unique_ptr<Store> _store;
    std::unique_ptr<HttpServer> _http;
    std::unique_ptr<WorkerPool> _loginPool;
    LoginThrottle _throttle;
    PasswordCost _passwordCost;
    std::string _clientKey;
    int64_t _sessionTimeout;
    int64_t _ticketLifetime;

    struct CachedValue {
        std::string text;
        int64_t builtAtMs = -1;
    };
    std::mutex _cacheMutex;
    std::unordered_map<std::string, CachedValue> _cache;
    std::mutex _rankingBuild;  // one ranking rebuild at a time
};

}  // namespace server::webapi
