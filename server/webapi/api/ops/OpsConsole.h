#pragma once
// The operators' console under /ops/: server-made pages for game masters. Its own sign-in
// (the account's own password, bounded as game logins are) and session cookie, apart from
// the game's; every form carries a CSRF token tied to the session; every action is POST,
// writes an audit row and says what it did.
#include <cstdint>
#include <optional>
#include <string>

#include "common/Settings.h"
#include "server/webapi/LinkedNodes.h"
#include "server/webapi/api/Form.h"
#include "server/webapi/api/WebApiHandlers.h"
#include "server/webapi/http/HttpMessage.h"
#include "server/webapi/store/Store.h"

namespace server::webapi::ops {

class OpsConsole {
public:
    static constexpr const char* kSessionCookie = "pomtaro_ops";
    // Before signing in: the sign-in form's token is this cookie's value.
    static constexpr const char* kSignInCookie = "pomtaro_ops_signin";
    static constexpr int64_t kIdleSeconds = 30 * 60;
    static constexpr int64_t kLongestSeconds = 12 * 60 * 60;
    static constexpr size_t kMaxBody = 16 * 1024;

    OpsConsole(const common::Settings& settings, Store& store, WebApiHandlers& handlers, LinkedNodes& nodes);

    static bool Serves(const HttpRequest& request);
    HttpResponse Answer(const HttpRequest& request);

private:
    // A request of a signed-in game master.
    struct Visit {
        const HttpRequest& request;
        OpsSession session;
        UserRecord op;
        std::string csrf;
        Form form;   // the query of a GET, the body of a POST
        int64_t now = 0;
        std::string notice;  // what the action did, shown on the page it leads to
        bool failed = false;
    };

    std::optional<Visit> SignedIn(const HttpRequest& request, Form form, int64_t now);
    HttpResponse SignInPage(const HttpRequest& request, const std::string& error, int status = 200);
    HttpResponse SignIn(const HttpRequest& request, const Form& form, int64_t now);
    HttpResponse SignOut(Visit& v);

    HttpResponse Get(Visit& v);
    HttpResponse Post(Visit& v);

    // Pages (OpsPages.cpp).
    std::string StatusPage(Visit& v);
    std::string ReportsPage(Visit& v);
    std::string ReportPage(Visit& v);
    std::string SuspectsPage(Visit& v);
    std::string PlayerPage(Visit& v, const std::string& loginId);
    std::string CampaignPage(Visit& v);
    std::string VersionPage(Visit& v);
    std::string MaintenancePage(Visit& v);
    std::string AuditPage(Visit& v);

    // Actions (OpsActions.cpp): each says what it did in v.notice and names the page to show.
    std::string Ban(Visit& v);
    std::string Unban(Visit& v);
    std::string GameMaster(Visit& v);
    std::string SetCampaign(Visit& v);
    std::string SetVersion(Visit& v);
    std::string SetMaintenance(Visit& v);
    // The audit row of an action; false (and the visit failed) when the store did not keep it.
    bool Audit(Visit& v, const std::string& what);
    void Refused(Visit& v, const std::string& why);

    // The page in the console's frame, with the visit's notice.
    static std::string Framed(const Visit& v, const std::string& title, const std::string& content);
    static HttpResponse Html(const std::string& page, int status = 200);

    const common::Settings& _settings;
    Store& _store;
    WebApiHandlers& _handlers;
    LinkedNodes& _nodes;
};

}  // namespace server::webapi::ops
