#include "game/web/NetworkManager.h"

#include <array>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/web/WebBackend.h"
#include "game/foundation/Common.h"
#include "game/foundation/Dialogs.h"
#include "game/web/LoginScene.h"
#include "game/web/Networking.h"
#include "game/web/RealtimeLink.h"

namespace game {

using engine::WebForm;
using engine::WebHeader;
using engine::WebRequest;

namespace {

// The paths joined to these bases begin with a slash, so "host/" plus "/app.html" must not become
// "host//app.html"; repeated slashes go too.
std::string WithoutTrailingSlash(std::string url)
{
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

// The names are indexed by enum value, so the array must keep the enum's order; a value past 12
// yields "Unknown".
const char* NetworkManager::GetErrorTypeName(ErrorType type)
{
    static const std::array<const char*, 13> t_names = {
        "None", "WWWError", "Unknown", "IDPW", "DB", "MineData", "NoFriend", "BAN", "Maintenance",
        "UnknownKey", "SessionTimeout", "SessionTimeoutUID", "MultipleLogin"};
    auto i = static_cast<size_t>(type);
    return i < t_names.size() ? t_names[i] : "Unknown";
}

NetworkManager::ErrorType NetworkManager::GetErrorType(const std::string& body)
{
    struct Word {
        const char* text;
        ErrorType type;
    };
    using namespace common::web_word;
    static const Word t_words[] = {
        {kError, ErrorType::Unknown},
        {kErrorIdPw, ErrorType::IDPW},
        {kErrorDb, ErrorType::DB},
        {kErrorMineData, ErrorType::MineData},
        {kErrorNoFriend, ErrorType::NoFriend},
        {kErrorBan, ErrorType::BAN},
        {kErrorMaintenance, ErrorType::Maintenance},
        {kKey, ErrorType::UnknownKey},
        {kSessionTimeout, ErrorType::SessionTimeout},
        {kSessionTimeoutUid, ErrorType::SessionTimeoutUID},
        {kMultipleLogin, ErrorType::MultipleLogin},
    };
    // The whole body must equal a word, so a normal reply that merely contains one is not taken
    // for an error.
    for (const auto& w : t_words)
        if (body == w.text) return w.type;
    // The ban notice comes together with the end of the ban, so it is searched for instead of
    // compared.
    if (body.find(kBanNotice) != std::string::npos) return ErrorType::BAN;
    return ErrorType::None;
}

// A header value "SID=abc; path=/; HttpOnly" becomes "SID=abc; HttpOnly; ". When several
// set-cookie headers arrive, each replaces the result of the one before, so the last one stands.
void NetworkManager::CaptureCookie(const std::vector<WebHeader>& headers, std::string& cookie)
{
    for (const auto& h : headers) {
        std::string name = h.name;
        // Header names are case-insensitive in HTTP; folding A to Z lets "Set-Cookie" match.
        for (auto& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (name != "set-cookie") continue;
        std::string kept;
        size_t pos = 0;
        bool first = true;
        for (;;) {
            size_t sep = h.value.find("; ", pos);
            std::string piece = h.value.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos);
            if (piece.rfind("path=", 0) != 0) {
                if (!first) kept += "; ";
                kept += piece;
                first = false;
            }
            if (sep == std::string::npos) break;
            pos = sep + 2;
        }
        cookie = kept.empty() ? "" : kept + "; ";
    }
}

// Strips the notice word and leaves the period: for a remainder X the popup says that this ID is
// restricted from using the game until X.
std::string NetworkManager::GetBanMessage(const std::string& reply)
{
    return "このIDはゲームの利用を制限されています。\n" + Common::RemoveAll(reply, common::web_word::kBanNotice) + "まで";
}

void NetworkManager::OpenMessage(const std::string& text)
{
    Dialogs::Message(text);
}

void NetworkManager::Awake()
{
    SingletonMonoBehaviour<NetworkManager>::Awake();
    const auto& settings = GetGameObject()->GetEngine().Settings();
    _baseURL = WithoutTrailingSlash(settings.Get(common::setting::webapi_url));
    _theKey = settings.Get(common::setting::client_key);
    _appPageURL = WithoutTrailingSlash(settings.Get(common::setting::app_page_url));
}

bool NetworkManager::IsBusy()
{
    auto* m = Instance();
    return m && m->_isBusy;
}

NetworkManager::ErrorType NetworkManager::LastError()
{
    auto* m = Instance();
    return m ? m->_lastError : ErrorType::None;
}

// A tracked request that fails in transport leaves the previous reply here, so check LastError
// first.
std::string NetworkManager::LastWWWStr()
{
    auto* m = Instance();
    return m ? m->_lastWWWStr : "";
}

void NetworkManager::SetLoginFlag(bool isLogin)
{
    if (auto* m = Instance()) m->_isLogin = isLogin;
}

bool NetworkManager::IsLogin()
{
    auto* m = Instance();
    return m && m->_isLogin;
}

void NetworkManager::ClearSessionID()
{
    if (auto* m = Instance()) m->_cookie.clear();
}

std::string NetworkManager::GetCookie()
{
    auto* m = Instance();
    return m ? m->_cookie : "";
}

void NetworkManager::UpdateSessionAuto()
{
    auto* m = Instance();
    if (!m) return;
    const float now = engine::Time::GameTime();
    // With the last refresh at 100, a call at 130 does nothing and one at 130.5 sends. A direct
    // UpdateSessionTime does not restart the interval.
    if (now - m->_lastUpdateSessionTime > t_sessionUpdateInterval) {
        UpdateSessionTime();
        m->_lastUpdateSessionTime = now;
    }
}

void NetworkManager::UpdateSessionTime() { Send(common::web_call::UpdateSessionTime); }

void NetworkManager::Logout(bool isRealtimeKill)
{
    if (EndWebSession() && isRealtimeKill) RealtimeLink::Disconnect();
}

std::shared_ptr<WebRequest> NetworkManager::EndWebSession()
{
    auto* m = Instance();
    if (!m || !m->_isLogin) return nullptr;
    auto request = m->Build(common::web_call::Logout);  // built now, with the session's cookie
    m->SendData(request);
    m->_cookie.clear();
    m->_isLogin = false;
    return request;
}

std::string NetworkManager::GetAppURL()
{
    auto* m = Instance();
    const std::string base = m ? m->_appPageURL
                               : WithoutTrailingSlash(engine::Engine::Current().Settings().Get(common::setting::app_page_url));
    return base + "/pomtaro/app.html";
}

void NetworkManager::ShowAppPage() { engine::Application::OpenURL(GetAppURL()); }

void NetworkManager::ShowTwitter()
{
    auto* m = Instance();
    const std::string base = m ? m->_appPageURL
                               : WithoutTrailingSlash(engine::Engine::Current().Settings().Get(common::setting::app_page_url));
    engine::Application::OpenURL(base + "/showTwitter.html");
}

std::shared_ptr<WebRequest> NetworkManager::Build(const common::WebCall& call, Values values) const
{
    const std::string url = _baseURL + call.path;
    if (call.method == common::WebMethod::Get) return WebRequest::Get(url);
    assert(values.size() == call.fields.size());
    WebForm form;
    if (!call.keyLast) form.AddField(common::kWebKeyField, _theKey);
    auto value = values.begin();
    for (const auto& field : call.fields) {
        const std::string& v = value != values.end() ? *value++ : std::string();
        if (!field.optional || !v.empty()) form.AddField(field.name, v);  // an empty optional one is left out
    }
    if (call.keyLast) form.AddField(common::kWebKeyField, _theKey);
    std::vector<WebHeader> headers;
    if (!_cookie.empty()) headers.push_back({"Cookie", _cookie});
    return WebRequest::Post(url, form, std::move(headers));
}

void NetworkManager::Get(const common::WebCall& call, Values values, const char* overlay)
{
    auto* m = Instance();
    if (!m || m->_isBusy) return;  // dropped without a trace; callers poll IsBusy first
    m->GetData(m->Build(call, values), overlay);
}

void NetworkManager::Send(const common::WebCall& call, Values values)
{
    if (auto* m = Instance()) m->SendData(m->Build(call, values));
}

void NetworkManager::GetData(std::shared_ptr<WebRequest> request, const char* overlay)
{
    _lastError = ErrorType::None;
    // Set before the coroutine starts, so a caller or the overlay polling IsBusy right after the
    // call already sees the request.
    _isBusy = true;
    // nullptr means no overlay, while "" shows it without text.
    if (overlay) Networking::Show(overlay);
    StartCoroutine(RunRequest(std::move(request), &NetworkManager::CompleteGetData));
}

void NetworkManager::SendData(std::shared_ptr<WebRequest> request)
{
    StartCoroutine(RunRequest(std::move(request), &NetworkManager::CompleteSendData));
}

// The by-value shared_ptr keeps the request alive in the coroutine across frames; complete selects
// which of the two completion methods gets the result.
Task NetworkManager::RunRequest(std::shared_ptr<WebRequest> request, void (NetworkManager::*complete)(const WebRequest&))
{
    WebRequest::Send(request);
    while (!request->IsDone()) co_await NextFrame();
    (this->*complete)(*request);
}

void NetworkManager::CompleteGetData(const WebRequest& done)
{
    // Cleared first so that the early returns below also free the slot for the next tracked
    // request.
    _isBusy = false;
    if (!done.Error().empty()) {
        _lastError = ErrorType::WWWError;
        return;
    }
    _lastWWWStr = done.Text();
    _lastError = GetErrorType(_lastWWWStr);
    if (_lastError != ErrorType::None) return;  // no cookie from an error reply
    if (done.IsPost()) CaptureCookie(done.ResponseHeaders(), _cookie);
}

void NetworkManager::CompleteSendData(const WebRequest& done)
{
    if (!done.Error().empty()) {
        OpenMessage("データ送信エラー:00");
        return;
    }
    _lastWWWStr = done.Text();
    using namespace common::web_word;
    if (_lastWWWStr == kError) {
        OpenMessage("データ送信エラー:01");
        Logout(true);
    } else if (_lastWWWStr == kErrorDb) {
        OpenMessage("データ送信エラー:DB");
        Logout(true);
    } else if (_lastWWWStr.find(kBanNotice) != std::string::npos) {
        _lastError = ErrorType::BAN;
        OpenMessage(GetBanMessage(_lastWWWStr));
        // The dropped room connection takes the player to the login a moment later, which
        // shows it again there, where it stays until closed.
        LoginScene::KeepBanNotice(GetBanMessage(_lastWWWStr));
        Logout(true);
    } else if (done.IsPost()) {
        CaptureCookie(done.ResponseHeaders(), _cookie);
    }
}

void NetworkManager::CompleteSendReport(const WebRequest& done)
{
    // The web API refuses reports past a player's share for the hour; that ends no session.
    if (done.Error().empty() && done.Text() == common::web_word::kError) {
        OpenMessage(t_reportRefusedMessage);
        return;
    }
    CompleteSendData(done);
}

// Tracked requests.

namespace call = common::web_call;

// The session cookie arrives through CompleteGetData; the login flag is not set here but through
// SetLoginFlag.
void NetworkManager::Login(const std::string& id, const std::string& pw) { Get(call::Login, {id, pw}, "ログインちゅう"); }
void NetworkManager::GetUserdata() { Get(call::GetUserdata, {}, ""); }
void NetworkManager::UpdateNickName(const std::string& nickName) { Get(call::UpdateNickName, {nickName}, ""); }
void NetworkManager::UpdateCharacterType(int16_t charaType)
{
    Get(call::UpdateCharacterType, {std::to_string(charaType)}, "");
}
void NetworkManager::UpdateCharaHash(int32_t hash) { Get(call::UpdateCharaHash, {std::to_string(hash)}, ""); }
void NetworkManager::UpdateTodohuken(const std::string& todohuken) { Get(call::UpdateTodohuken, {todohuken}, ""); }
void NetworkManager::SendCampaign(const std::string& playerLoginID, const std::string& twitterID)
{
    Get(call::SendCampaign, {playerLoginID, twitterID}, "");
}
void NetworkManager::Zentai() { Get(call::Zentai, {}, "対戦相手をさがしています..."); }
void NetworkManager::Frined(const std::string& friend_id) { Get(call::Friend, {friend_id}, "対戦相手をさがしています..."); }
void NetworkManager::GetRateRankingData() { Get(call::RateRanking, {}, ""); }
void NetworkManager::GetWinRankingData() { Get(call::WinRanking, {}, ""); }
void NetworkManager::GetCampaignData() { Get(call::Campaign, {}, ""); }
void NetworkManager::GetVersionData() { Get(call::Version, {}, ""); }
void NetworkManager::GePointTableData() { Get(call::PointTable, {}, ""); }

// Fire-and-forget requests.

void NetworkManager::UpdateBattle(bool isWin, int16_t rate, int32_t playerPoint)
{
    Send(call::UpdateBattle, {isWin ? "0" : "1", std::to_string(rate), std::to_string(playerPoint)});  // 0 for a win
}

void NetworkManager::SendUserReport(const std::string& title, const std::string& containts, const std::string& room,
                                    int64_t roomSeconds)
{
    auto* m = Instance();
    if (!m) return;
    const std::string seconds = room.empty() ? "" : std::to_string(roomSeconds);
    m->StartCoroutine(
        m->RunRequest(m->Build(call::UserReport, {title, containts, room, seconds}), &NetworkManager::CompleteSendReport));
}

void NetworkManager::SendExecBan(const std::string& userID, const std::string& bantime)
{
    Send(call::ExecBan, {userID, bantime});
}

// True means that the request was started; the outcome comes later through done, which is not
// called when this returns false.
bool NetworkManager::RequestRealtimeTicket(TicketCallback done)
{
    auto* m = Instance();
    if (!m) return false;
    m->StartCoroutine(m->RunTicket(m->Build(call::RealtimeTicket), std::move(done)));
    return true;
}

Task NetworkManager::RunTicket(std::shared_ptr<WebRequest> request, TicketCallback done)
{
    WebRequest::Send(request);
    while (!request->IsDone()) co_await NextFrame();
    const bool ok = request->Error().empty() && GetErrorType(request->Text()) == ErrorType::None;
    // A good reply passes the ticket, an error reply passes its text with ok false, and a
    // transport failure passes the error text.
    if (done) done(ok, ok || request->Error().empty() ? request->Text() : request->Error());
}

}  // namespace game
