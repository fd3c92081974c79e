#include "server/webapi/api/WebApiRouter.h"

#include <ctime>
#include <stdexcept>

#include "common/Hmac.h"
#include "server/webapi/api/Replies.h"
#include "server/webapi/store/SessionTable.h"

namespace server::webapi {

namespace {

namespace call = common::web_call;

// The session token of the request's cookie, or "".
std::string SessionToken(const HttpRequest& request)
{
    std::string token = request.Cookie(std::string(common::kWebSessionCookie));
    return IsSessionToken(token) ? token : "";
}

}  // namespace

WebApiRouter::WebApiRouter(WebApiHandlers& handlers, Store& store, std::string clientKey)
    : _handlers(handlers), _store(store), _clientKey(std::move(clientKey))
{
    using H = WebApiHandlers;
    _routes = {
        {&call::Login, &H::Login, true},
        {&call::GetUserdata, &H::UserDataJson},
        {&call::UpdateBattle, &H::UpdateBattle},
        {&call::UpdateNickName, &H::UpdateNickName},
        {&call::UpdateCharacterType, &H::UpdateCharacterType},
        {&call::UpdateCharaHash, &H::UpdateCharaHash},
        {&call::UpdateTodohuken, &H::UpdateTodohuken},
        {&call::UserReport, &H::UserReport},
        {&call::SendCampaign, &H::SendCampaign},
        {&call::ExecBan, &H::ExecBan},
        {&call::UpdateSessionTime, &H::UpdateSessionTime},
        {&call::Logout, &H::Logout},
        {&call::RealtimeTicket, &H::RealtimeTicket},
        {&call::Zentai, &H::NoFriend},
        {&call::Friend, &H::NoFriend},
        {&call::RateRanking, &H::RateRanking},
        {&call::WinRanking, &H::WinRanking},
        {&call::Campaign, &H::Campaign},
        {&call::PointTable, &H::PointTable},
        {&call::Version, &H::Version},
        {&call::HouseAdBanner, &H::HouseAd},
        {&call::HouseAdInterstitial, &H::HouseAd},
    };
    for (const common::WebCall* c : call::kAll)
        if (!Find(c->method, c->path)) throw std::logic_error(std::string("web API: no handler for ") + c->path);
}

size_t WebApiRouter::MaxBody(std::string_view path)
{
    const common::WebCall* c = common::FindWebCall(common::WebMethod::Post, path);
    return c ? c->maxBody : common::kWebDefaultMaxBody;
}

const WebApiRouter::Route* WebApiRouter::Find(common::WebMethod method, std::string_view path) const
{
    for (const Route& r : _routes)
        if (r.call->method == method && path == r.call->path) return &r;
    return nullptr;
}

HttpResponse WebApiRouter::Answer(const Reply& reply)
{
    HttpResponse response;
    response.status = reply.status;
    response.body = reply.body;
    response.contentType = reply.contentType;
    if (!reply.sessionToken.empty())
        response.setCookie = std::string(common::kWebSessionCookie) + "=" + reply.sessionToken + "; path=/; HttpOnly";
    return response;
}

HttpResponse WebApiRouter::Post(const HttpRequest& request)
{
    auto refuse = [](const char* word) { return Answer(Reply{word, ""}); };
    // Refused before the route is looked up, as an over-long body of any path is.
    if (request.bodyRefused) return refuse(kError);
    const Route* route = Find(common::WebMethod::Post, request.path);
    if (!route) return HttpResponse{404, "", ""};
    const common::WebCall& described = *route->call;
    if (request.body.size() > described.maxBody) return refuse(kError);
    auto form = Form::Parse(request.body, described.maxBody);
    if (!form) return refuse(kError);
    const std::string* key = form->Find(common::kWebKeyField);
    if (!key || !common::SameSecretText(*key, _clientKey)) return refuse(kKey);

    Call call{request, described, *form, {}, {}, static_cast<int64_t>(std::time(nullptr))};
    if (described.needsSession)
        if (auto refused = CheckSession(request, call)) return Answer(*refused);
    if (route->closedInMaintenance && _handlers.InMaintenance()) return refuse(kErrorMaintenance);
    if (!FieldsValid(described.fields, *form)) return refuse(described.invalidReply);
    return Answer((_handlers.*route->handler)(call));
}

std::optional<Reply> WebApiRouter::CheckSession(const HttpRequest& request, Call& call)
{
    const std::string token = SessionToken(request);
    if (token.empty()) return Reply{kSessionTimeoutUid, ""};
    StoreStatus account = StoreStatus::Failed;
    switch (_store.TouchSessionAndUser(token, call.now, _handlers.SessionTimeout(), call.session, call.user, account)) {
    case SessionState::Unknown: return Reply{kSessionTimeoutUid, ""};
    case SessionState::Expired: return Reply{kSessionTimeout, ""};
    case SessionState::Failed: return Reply{kErrorDb, ""};
    case SessionState::Live: break;
    }
    switch (account) {
    case StoreStatus::Ok: break;
    case StoreStatus::NotFound:
        _store.CloseSession(token);
        return Reply{kSessionTimeoutUid, ""};
    default: return Reply{kErrorDb, ""};
    }
    // A ban set by an operator while the player was online takes effect at once.
    if (call.user.banUntil > call.now) {
        _store.CloseSessionsOf(call.user.uniqueId);
        return Reply{BanNotice(call.user.banUntil), ""};
    }
    return std::nullopt;
}

HttpResponse WebApiRouter::Get(const HttpRequest& request)
{
    // For load balancers and operators: whether this node can reach its store.
    if (request.path == kHealthPath) {
        if (_store.Answers()) return HttpResponse{200, "ok", ""};
        return HttpResponse{503, "store unreachable", "", "", {{"Content-Type", "text/plain; charset=utf-8"}}};
    }
    if (request.path == kRankingsPath) return Answer(_handlers.RankingsPage());
    const Route* route = Find(common::WebMethod::Get, request.path);
    if (!route) return HttpResponse{404, "", ""};
    const Form none{};
    Call call{request, *route->call, none, {}, {}, static_cast<int64_t>(std::time(nullptr))};
    return Answer((_handlers.*route->handler)(call));
}

}  // namespace server::webapi
