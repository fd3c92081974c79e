#include "game/web/NetworkManager.h"

#include <array>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/web/WebBackend.h"
#include "game/foundation/Common.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/ui/PopupManager.h"
#include "game/web/Networking.h"

namespace game {

using engine::WebForm;
using engine::WebHeader;
using engine::WebRequest;

namespace {

std::string WithoutTrailingSlash(std::string url)
{
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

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
    static const Word t_words[] = {
        {"error", ErrorType::Unknown},
        {"error_idpw", ErrorType::IDPW},
        {"error_db", ErrorType::DB},
        {"errorMineData", ErrorType::MineData},
        {"errorNoFriend", ErrorType::NoFriend},
        {"errorBan", ErrorType::BAN},
        {"errorMaintenance", ErrorType::Maintenance},
        {"key", ErrorType::UnknownKey},
        {"sessiontimeout", ErrorType::SessionTimeout},
        {"sessiontimeoutuid", ErrorType::SessionTimeoutUID},
        {"error_loginTime", ErrorType::MultipleLogin},
    };
    for (const auto& w : t_words)
        if (body == w.text) return w.type;
    if (body.find("ban ") != std::string::npos) return ErrorType::BAN;
    return ErrorType::None;
}

void NetworkManager::CaptureCookie(const std::vector<WebHeader>& headers, std::string& cookie)
{
    for (const auto& h : headers) {
        std::string name = h.name;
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

std::string NetworkManager::GetBanMessage(const std::string& reply)
{
    return "このIDはゲームの利用を制限されています。\n" + Common::RemoveAll(reply, "ban ") + "まで";
}

void NetworkManager::OpenMessage(const std::string& text)
{
    PopupManager::OpenPopup(text, Popup::PopButtonType::OK, 0);
}

void NetworkManager::Awake()
{
    SingletonMonoBehaviour<NetworkManager>::Awake();
    const auto& settings = GetGameObject()->GetEngine().Settings();
    _baseURL = WithoutTrailingSlash(settings.Get("webapi_url"));
    _theKey = settings.Get("client_key");
    _appPageURL = WithoutTrailingSlash(settings.Get("app_page_url"));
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
    if (now - m->_lastUpdateSessionTime > t_sessionUpdateInterval) {
        UpdateSessionTime();
        m->_lastUpdateSessionTime = now;
    }
}

void NetworkManager::UpdateSessionTime() { SendKeyed(t_updateSessionURL, {}); }

void NetworkManager::Logout(bool isRealtimeKill)
{
    auto* m = Instance();
    if (!m || !m->_isLogin) return;
    m->SendData(t_logoutURL, m->KeyForm());  // built now, with the session's cookie
    if (isRealtimeKill) RealtimeNetworkManager::ForceRealtimeDisconnect();
    m->_cookie.clear();
    m->_isLogin = false;
}

std::string NetworkManager::GetAppURL()
{
    auto* m = Instance();
    const std::string base = m ? m->_appPageURL
                               : WithoutTrailingSlash(engine::Engine::Current().Settings().Get("app_page_url"));
    return base + "/pomtaro/app.html";
}

void NetworkManager::ShowAppPage() { engine::Application::OpenURL(GetAppURL()); }

void NetworkManager::ShowTwitter()
{
    auto* m = Instance();
    const std::string base = m ? m->_appPageURL
                               : WithoutTrailingSlash(engine::Engine::Current().Settings().Get("app_page_url"));
    engine::Application::OpenURL(base + "/showTwitter.html");
}

WebForm NetworkManager::KeyForm(Fields fields) const
{
    WebForm form;
    form.AddField("the_key", _theKey);
    for (const auto& [name, value] : fields) form.AddField(name, value);
    return form;
}

void NetworkManager::GetKeyed(const char* path, Fields fields, const char* overlay)
{
    if (auto* m = Instance()) {
        WebForm form = m->KeyForm(fields);
        m->GetData(path, &form, overlay);
    }
}

void NetworkManager::SendKeyed(const char* path, Fields fields)
{
    if (auto* m = Instance()) m->SendData(path, m->KeyForm(fields));
}

std::shared_ptr<WebRequest> NetworkManager::Build(const char* path, const WebForm* form) const
{
    const std::string url = _baseURL + path;
    if (!form) return WebRequest::Get(url);
    std::vector<WebHeader> headers;
    if (!_cookie.empty()) headers.push_back({"Cookie", _cookie});
    return WebRequest::Post(url, *form, std::move(headers));
}

void NetworkManager::GetData(const char* path, const WebForm* form, const char* overlay)
{
    if (_isBusy) return;  // dropped without a trace; callers poll IsBusy first
    _lastError = ErrorType::None;
    _isBusy = true;
    if (overlay) Networking::Show(overlay);
    StartCoroutine(RunRequest(Build(path, form), &NetworkManager::CompleteGetData));
}

void NetworkManager::SendData(const char* path, const WebForm& form)
{
    StartCoroutine(RunRequest(Build(path, &form), &NetworkManager::CompleteSendData));
}

Task NetworkManager::RunRequest(std::shared_ptr<WebRequest> request, void (NetworkManager::*complete)(const WebRequest&))
{
    WebRequest::Send(request);
    while (!request->IsDone()) co_await NextFrame();
    (this->*complete)(*request);
}

void NetworkManager::CompleteGetData(const WebRequest& done)
{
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
    if (_lastWWWStr == "error") {
        OpenMessage("データ送信エラー:01");
        Logout(true);
    } else if (_lastWWWStr == "error_db") {
        OpenMessage("データ送信エラー:DB");
        Logout(true);
    } else if (_lastWWWStr.find("ban ") != std::string::npos) {
        _lastError = ErrorType::BAN;
        OpenMessage(GetBanMessage(_lastWWWStr));
        Logout(true);
    } else if (done.IsPost()) {
        CaptureCookie(done.ResponseHeaders(), _cookie);
    }
}

// Tracked requests.

void NetworkManager::Login(const std::string& id, const std::string& pw)
{
    auto* m = Instance();
    if (!m) return;
    WebForm form;
    form.AddField("userid", id);
    form.AddField("password", pw);
    form.AddField("the_key", m->_theKey);
    m->GetData(t_loginURL, &form, "ログインちゅう");
}

void NetworkManager::GetUserdata() { GetKeyed(t_userdataURL, {}, ""); }

void NetworkManager::UpdateNickName(const std::string& nickName)
{
    GetKeyed(t_updateNicknameURL, {{"nickname", nickName}}, "");
}

void NetworkManager::UpdateCharacterType(int16_t charaType)
{
    GetKeyed(t_updateCharaTypeURL, {{"chara_type", std::to_string(charaType)}}, "");
}

void NetworkManager::UpdateCharaHash(int32_t hash) { GetKeyed(t_updateCharaHashURL, {{"chara_hash", std::to_string(hash)}}, ""); }

void NetworkManager::UpdateTodohuken(const std::string& todohuken)
{
    GetKeyed(t_updateTodohukenURL, {{"todouhuken", todohuken}}, "");
}

void NetworkManager::SendCampaign(const std::string& playerLoginID, const std::string& twitterID)
{
    GetKeyed(t_sendCampaign, {{"playerid", playerLoginID}, {"twitterid", twitterID}}, "");
}

void NetworkManager::Zentai() { GetKeyed(t_zentaiURL, {}, "対戦相手をさがしています..."); }

void NetworkManager::Frined(const std::string& friend_id)
{
    GetKeyed(t_friendURL, {{"friend_id", friend_id}}, "対戦相手をさがしています...");
}

void NetworkManager::GetRateRankingData()
{
    if (auto* m = Instance()) m->GetData(t_rateRankingDataURL, nullptr, "");
}

void NetworkManager::GetWinRankingData()
{
    if (auto* m = Instance()) m->GetData(t_winRankingDataURL, nullptr, "");
}

void NetworkManager::GetCampaignData()
{
    if (auto* m = Instance()) m->GetData(t_campaignDataURL, nullptr, "");
}

void NetworkManager::GetVersionData()
{
    if (auto* m = Instance()) m->GetData(t_versionURL, nullptr, "");
}

void NetworkManager::GePointTableData()
{
    if (auto* m = Instance()) m->GetData(t_pointTableDataURL, nullptr, "");
}

// Fire-and-forget requests.

void NetworkManager::UpdateBattle(bool isWin, int16_t rate, int32_t playerPoint)
{
    SendKeyed(t_updateBattleURL, {{"iswin", isWin ? "0" : "1"},  // 0 for a win
                                  {"set_rate", std::to_string(rate)},
                                  {"set_playerPoint", std::to_string(playerPoint)}});
}

void NetworkManager::SendUserReport(const std::string& title, const std::string& containts)
{
    SendKeyed(t_userReportURL, {{"title", title}, {"content", containts}});
}

void NetworkManager::SendExecBan(const std::string& userID, const std::string& bantime)
{
    SendKeyed(t_userBanURL, {{"userID", userID}, {"bantime", bantime}});
}

bool NetworkManager::RequestRealtimeTicket(TicketCallback done)
{
    auto* m = Instance();
    if (!m) return false;
    WebForm form = m->KeyForm();
    m->StartCoroutine(m->RunTicket(m->Build(t_realtimeTicketURL, &form), std::move(done)));
    return true;
}

Task NetworkManager::RunTicket(std::shared_ptr<WebRequest> request, TicketCallback done)
{
    WebRequest::Send(request);
    while (!request->IsDone()) co_await NextFrame();
    const bool ok = request->Error().empty() && GetErrorType(request->Text()) == ErrorType::None;
    if (done) done(ok, ok || request->Error().empty() ? request->Text() : request->Error());
}

}  // namespace game
