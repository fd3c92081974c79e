#include "server/webapi/api/ops/OpsConsole.h"

#include <ctime>

#include "common/Hmac.h"
#include "common/Log.h"
#include "server/webapi/api/HtmlText.h"
#include "server/webapi/api/ops/OpsHtml.h"
#include "server/webapi/store/SessionTable.h"

namespace server::webapi::ops {

namespace {

constexpr const char* kHome = "/ops/status";
constexpr const char* kSignInPath = "/ops/login";

// The session's CSRF token: derived from the session's own token, so it is tied to the session
// and needs no row of its own; a page shows it, never the token it comes from.
std::string CsrfOf(const std::string& sessionToken) { return common::HmacSha256Hex(sessionToken, "pomtaro ops form"); }

std::string CookieFor(const HttpRequest& request, const char* name, const std::string& value, int64_t maxAge)
{
    std::string cookie = std::string(name) + "=" + value + "; Path=/ops/; HttpOnly; SameSite=Strict; Max-Age=" +
                         std::to_string(maxAge);
    if (request.viaHttps) cookie += "; Secure";
    return cookie;
}

// Pages only of our own making: no script runs, nothing frames them, nothing is cached.
void AddPageHeaders(HttpResponse& r)
{
    r.contentType = kHtmlContentType;
    r.headers.emplace_back("Content-Type", kHtmlContentType);  // refusals are pages too
    r.headers.emplace_back("Cache-Control", "no-store");
    r.headers.emplace_back("Content-Security-Policy",
                           "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
    r.headers.emplace_back("X-Frame-Options", "DENY");
    r.headers.emplace_back("Referrer-Policy", "same-origin");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
}

HttpResponse Redirect(const char* to)
{
    HttpResponse r{303, "", ""};
    r.headers.emplace_back("Location", to);
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

HttpResponse Refusal(int status, const std::string& why)
{
    HttpResponse r{status, Page({"エラー", "", ""}, "<h1>" + EscapeHtml(why) + "</h1><p><a href=\"/ops/login\">ログイン</a></p>"),
                   ""};
    AddPageHeaders(r);
    return r;
}

}  // namespace

OpsConsole::OpsConsole(const common::Settings& settings, Store& store, WebApiHandlers& handlers, LinkedNodes& nodes)
    : _settings(settings), _store(store), _handlers(handlers), _nodes(nodes)
{
}

bool OpsConsole::Serves(const HttpRequest& request)
{
    return request.path == "/ops" || request.path.rfind("/ops/", 0) == 0;
}

HttpResponse OpsConsole::Answer(const HttpRequest& request)
{
    const int64_t now = std::time(nullptr);
    const bool post = request.method == "POST";
    if (!post && request.method != "GET") return Refusal(405, "GET か POST だけです");
    if (request.path == "/ops" || request.path == "/ops/") return Redirect(kHome);
    if (post && (request.bodyRefused || request.body.size() > kMaxBody)) return Refusal(413, "送信内容が大きすぎます");
    auto form = Form::Parse(post ? std::string_view(request.body) : std::string_view(request.query), kMaxBody);
    if (!form) return Refusal(400, "フォームが正しくありません");
    if (request.path == kSignInPath) return post ? SignIn(request, *form, now) : SignInPage(request, "");

    auto visit = SignedIn(request, std::move(*form), now);
    if (!visit) return post ? Refusal(403, "ログインしてください") : Redirect(kSignInPath);
    if (!post) return Get(*visit);
    const std::string* csrf = visit->form.Find("csrf");
    if (!csrf || !common::SameSecretText(*csrf, visit->csrf)) {
        common::Log::Warning("webapi: console form without its token from " + request.remoteAddress + " refused");
        return Refusal(403, "フォームの確認用トークンがありません。ページを開き直してください");
    }
    if (request.path == "/ops/logout") return SignOut(*visit);
    return Post(*visit);
}

std::optional<OpsConsole::Visit> OpsConsole::SignedIn(const HttpRequest& request, Form form, int64_t now)
{
    const std::string token = request.Cookie(kSessionCookie);
    if (!IsSessionToken(token)) return std::nullopt;
    Visit v{request, {}, {}, CsrfOf(token), std::move(form), now};
    if (_store.TouchOpsSession(token, now, v.session) != StoreStatus::Ok) return std::nullopt;
    const bool stale = now - v.session.lastSeen > kIdleSeconds || now - v.session.createdAt > kLongestSeconds;
    // Whoever is no longer a game master, or is banned, loses the console at once.
    if (stale || _store.FindUser(v.session.uniqueId, v.op) != StoreStatus::Ok || !v.op.gameMaster ||
        v.op.banUntil > now) {
        _store.CloseOpsSession(token);
        return std::nullopt;
    }
    return v;
}

HttpResponse OpsConsole::SignInPage(const HttpRequest& request, const std::string& error, int status)
{
    // The form's token is a fresh random value that the browser also holds as a cookie only
    // this site can set, so that no other site can sign a browser in to an account of its own.
    const std::string nonce = NewSessionToken();
    std::string html = "<div class=\"box login\"><h1>運営ツール ログイン</h1>";
    if (!error.empty()) html += "<p class=\"notice error\">" + EscapeHtml(error) + "</p>";
    html += FormStart(kSignInPath, nonce);
    html += "<label>ID<input name=\"id\" autocomplete=\"username\" required maxlength=\"64\"></label>"
            "<label>パスワード<input name=\"password\" type=\"password\" autocomplete=\"current-password\" required "
            "maxlength=\"128\"></label><button type=\"submit\">ログイン</button>";
    html += kFormEnd;
    html += "<p class=\"muted\">ゲームマスターのアカウントだけがログインできます。</p></div>";
    HttpResponse r{status, Page({"ログイン", "", ""}, html), CookieFor(request, kSignInCookie, nonce, 3600)};
    AddPageHeaders(r);
    return r;
}

HttpResponse OpsConsole::SignIn(const HttpRequest& request, const Form& form, int64_t now)
{
    const std::string cookie = request.Cookie(kSignInCookie);
    const std::string* nonce = form.Find("csrf");
    if (!IsSessionToken(cookie) || !nonce || !common::SameSecretText(*nonce, cookie))
        return SignInPage(request, "ページの有効期限が切れました。もう一度ログインしてください", 403);
    const std::string* id = form.Find("id");
    const std::string* password = form.Find("password");
    if (!id || !password || id->empty() || id->size() > 64 || password->size() > 128)
        return SignInPage(request, "IDとパスワードを入れてください", 400);
    const std::string& address = request.remoteAddress;
    UserRecord user;
    const PasswordVerdict verdict = _handlers.CheckPassword(*id, *password, address, now, user);
    if (verdict == PasswordVerdict::Busy) return SignInPage(request, "混み合っています。少し待ってください", 429);
    if (verdict == PasswordVerdict::StoreFailed) return SignInPage(request, "データベースに接続できません", 503);
    // A wrong password and an ordinary account are told apart to nobody.
    if (verdict != PasswordVerdict::Right || !user.gameMaster || user.banUntil > now) {
        common::Log::Warning("webapi: console sign-in refused from " + address);
        return SignInPage(request, "IDかパスワードが違うか、ゲームマスターではありません", 403);
    }
    OpsSession session{NewSessionToken(), user.uniqueId, user.loginId, now, now};
    if (_store.OpenOpsSession(session) != StoreStatus::Ok) return SignInPage(request, "データベースに接続できません", 503);
    _store.ForgetOpsSessions(now - kLongestSeconds);
    _store.AddAudit({0, user.loginId, "ログイン", address, now});
    HttpResponse r = Redirect(kHome);
    r.setCookie = CookieFor(request, kSessionCookie, session.token, kLongestSeconds);
    r.headers.emplace_back("Set-Cookie", CookieFor(request, kSignInCookie, "", 0));
    return r;
}

HttpResponse OpsConsole::SignOut(Visit& v)
{
    _store.CloseOpsSession(v.session.token);
    Audit(v, "ログアウト");
    HttpResponse r = Redirect(kSignInPath);
    r.setCookie = CookieFor(v.request, kSessionCookie, "", 0);
    return r;
}

HttpResponse OpsConsole::Get(Visit& v)
{
    const std::string& path = v.request.path;
    if (path == "/ops/status") return Html(StatusPage(v));
    if (path == "/ops/reports") return Html(ReportsPage(v));
    if (path == "/ops/report") return Html(ReportPage(v));
    if (path == "/ops/suspects") return Html(SuspectsPage(v));
    if (path == "/ops/player") {
        const std::string* id = v.form.Find("id");
        return Html(PlayerPage(v, id ? *id : ""));
    }
    if (path == "/ops/campaign") return Html(CampaignPage(v));
    if (path == "/ops/version") return Html(VersionPage(v));
    if (path == "/ops/maintenance") return Html(MaintenancePage(v));
    if (path == "/ops/audit") return Html(AuditPage(v));
    return Html(Framed(v, "見つかりません", "<h1>ページが見つかりません</h1>"), 404);
}

HttpResponse OpsConsole::Post(Visit& v)
{
    const std::string& path = v.request.path;
    if (path == "/ops/ban") return Html(Ban(v));
    if (path == "/ops/unban") return Html(Unban(v));
    if (path == "/ops/gm") return Html(GameMaster(v));
    if (path == "/ops/campaign") return Html(SetCampaign(v));
    if (path == "/ops/version") return Html(SetVersion(v));
    if (path == "/ops/maintenance") return Html(SetMaintenance(v));
    return Html(Framed(v, "見つかりません", "<h1>操作が見つかりません</h1>"), 404);
}

bool OpsConsole::Audit(Visit& v, const std::string& what)
{
    if (_store.AddAudit({0, v.op.loginId, what, v.request.remoteAddress, v.now}) == StoreStatus::Ok) return true;
    common::Log::Error("webapi: the audit row of " + v.op.loginId + "'s action was not kept");
    v.notice = "操作記録を保存できませんでした";
    v.failed = true;
    return false;
}

void OpsConsole::Refused(Visit& v, const std::string& why)
{
    v.notice = why;
    v.failed = true;
}

std::string OpsConsole::Framed(const Visit& v, const std::string& title, const std::string& content)
{
    return Page({title, v.op.loginId, v.csrf, v.notice, v.failed, v.request.path}, content);
}

HttpResponse OpsConsole::Html(const std::string& page, int status)
{
    HttpResponse r{status, page, ""};
    AddPageHeaders(r);
    return r;
}

}  // namespace server::webapi::ops
