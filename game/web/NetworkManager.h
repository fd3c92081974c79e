#pragma once
// The game's client of its web API. Tracked requests (one at a time, polled through IsBusy,
// LastError and LastWWWStr) and fire-and-forget ones (never refused; their failures open a
// popup and, for server errors, log out). The session is the cookie captured from replies.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/WebApi.h"
#include "engine/web/WebRequest.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class NetworkManager : public SingletonMonoBehaviour<NetworkManager> {
public:
    enum class ErrorType {
        None = 0,
        WWWError = 1,
        Unknown = 2,
        IDPW = 3,
        DB = 4,
        MineData = 5,
        NoFriend = 6,
        BAN = 7,
        Maintenance = 8,
        UnknownKey = 9,
        SessionTimeout = 10,
        SessionTimeoutUID = 11,
        MultipleLogin = 12,
    };
    // The value's name ("SessionTimeout"), as the game shows it in messages.
    static const char* GetErrorTypeName(ErrorType type);

    // The paths of the web API's calls (common/WebApi.h declares each call once).
    static constexpr const char* t_loginURL = common::web_call::Login.path;
    static constexpr const char* t_zentaiURL = common::web_call::Zentai.path;
    static constexpr const char* t_friendURL = common::web_call::Friend.path;
    static constexpr const char* t_userdataURL = common::web_call::GetUserdata.path;
    static constexpr const char* t_updateCharaHashURL = common::web_call::UpdateCharaHash.path;
    static constexpr const char* t_updatePlayerInfoURL = "/Pomtaro/updatePlayerInfo.php";  // no operation uses it
    static constexpr const char* t_updateCharaTypeURL = common::web_call::UpdateCharacterType.path;
    static constexpr const char* t_updateNicknameURL = common::web_call::UpdateNickName.path;
    static constexpr const char* t_updateBattleURL = common::web_call::UpdateBattle.path;
    static constexpr const char* t_updateTodohukenURL = common::web_call::UpdateTodohuken.path;
    static constexpr const char* t_sendCampaign = common::web_call::SendCampaign.path;
    static constexpr const char* t_battleResultURL = "/Pomtaro/battleResult.php";  // no operation uses it
    static constexpr const char* t_userReportURL = common::web_call::UserReport.path;
    static constexpr const char* t_userBanURL = common::web_call::ExecBan.path;
    static constexpr const char* t_rateRankingDataURL = common::web_call::RateRanking.path;
    static constexpr const char* t_campaignDataURL = common::web_call::Campaign.path;
    static constexpr const char* t_winRankingDataURL = common::web_call::WinRanking.path;
    static constexpr const char* t_pointTableDataURL = common::web_call::PointTable.path;
    static constexpr const char* t_versionURL = common::web_call::Version.path;
    static constexpr const char* t_logoutURL = common::web_call::Logout.path;
    static constexpr const char* t_updateSessionURL = common::web_call::UpdateSessionTime.path;
    // Signed proof of the login for the room and chat services.
    static constexpr const char* t_realtimeTicketURL = common::web_call::RealtimeTicket.path;
    static constexpr float t_sessionUpdateInterval = 30.0f;

    void Awake() override;

    // Properties (false, None and "" without a client).
    static bool IsBusy();
    static ErrorType LastError();
    static std::string LastWWWStr();

    // Session.
    static void SetLoginFlag(bool isLogin);
    static bool IsLogin();
    static void ClearSessionID();
    static void UpdateSessionAuto();
    static void UpdateSessionTime();
    static void Logout(bool isRealtimeKill);
    // The web half of Logout: the request, for a caller that waits on it (a quitting client,
    // so that a start right after is not refused as a second login); null when not logged in.
    static std::shared_ptr<engine::WebRequest> EndWebSession();
    static std::string GetCookie();

    // Links on the app page host.
    static std::string GetAppURL();
    static void ShowAppPage();
    static void ShowTwitter();

    // Tracked requests.
    static void Login(const std::string& id, const std::string& pw);
    static void GetUserdata();
    static void UpdateNickName(const std::string& nickName);
    static void UpdateCharacterType(int16_t charaType);
    static void UpdateCharaHash(int32_t hash);
    static void UpdateTodohuken(const std::string& todohuken);
    static void SendCampaign(const std::string& playerLoginID, const std::string& twitterID);
    static void Zentai();
    static void Frined(const std::string& friend_id);
    static void GetRateRankingData();
    static void GetWinRankingData();
    static void GetCampaignData();
    static void GetVersionData();
    static void GePointTableData();

    // Fire-and-forget requests.
    static void UpdateBattle(bool isWin, int16_t rate, int32_t playerPoint);
    // room: the room it was made in ("" outside one), entered `roomSeconds` ago.
    static void SendUserReport(const std::string& title, const std::string& containts, const std::string& room = "",
                               int64_t roomSeconds = 0);
    static void SendExecBan(const std::string& userID, const std::string& bantime);

    // A real-time ticket for the current session, handed to `done` (ok, ticket text or the
    // reply word). Neither tracked nor fire-and-forget: it never touches IsBusy or popups.
    // False when there is no client.
    using TicketCallback = std::function<void(bool ok, const std::string& text)>;
    static bool RequestRealtimeTicket(TicketCallback done);

    // The notice of a ban reply ("ban " and the end of the ban period).
    static std::string GetBanMessage(const std::string& reply);
    // The reply-word table.
    static ErrorType GetErrorType(const std::string& body);
    // Applies the set-cookie headers of a reply to `cookie`; unchanged when there are none.
    static void CaptureCookie(const std::vector<engine::WebHeader>& headers, std::string& cookie);

    // The completion steps of the two kinds of request.
    void CompleteGetData(const engine::WebRequest& done);
    void CompleteSendData(const engine::WebRequest& done);
    // A report's: a refusal only tells the player, everything else as CompleteSendData.
    void CompleteSendReport(const engine::WebRequest& done);
    static constexpr const char* t_reportRefusedMessage = "通報が多すぎます。\nしばらくしてから送ってください。";

private:
    // The request of a call: a GET, or a POST of the key and `values` (one per declared
    // field, in order) with the session's cookie.
    using Values = std::initializer_list<std::string>;
    std::shared_ptr<engine::WebRequest> Build(const common::WebCall& call, Values values = {}) const;
    // A tracked or a fire-and-forget request of the call; nothing without a client.
    static void Get(const common::WebCall& call, Values values, const char* overlay);
    static void Send(const common::WebCall& call, Values values = {});
    void GetData(std::shared_ptr<engine::WebRequest> request, const char* overlay);
    void SendData(std::shared_ptr<engine::WebRequest> request);
    Task RunRequest(std::shared_ptr<engine::WebRequest> request, void (NetworkManager::*complete)(const engine::WebRequest&));
    Task RunTicket(std::shared_ptr<engine::WebRequest> request, TicketCallback done);
    static void OpenMessage(const std::string& text);

    bool _isBusy = false;
    ErrorType _lastError = ErrorType::None;
    std::string _lastWWWStr;
    std::string _cookie;
    bool _isLogin = false;
    float _lastUpdateSessionTime = 0;

    std::string _baseURL;
    std::string _theKey;
    std::string _appPageURL;
};

}  // namespace game
