#pragma once
// The game's client of its web API. Tracked requests (one at a time, polled through IsBusy,
// LastError and LastWWWStr) and fire-and-forget ones (never refused; their failures open a
// popup and, for server errors, log out). The session is the cookie captured from replies.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

    static constexpr const char* t_loginURL = "/Pomtaro/login.php";
    static constexpr const char* t_zentaiURL = "/Pomtaro/getOtherPlayer.php";
    static constexpr const char* t_friendURL = "/Pomtaro/getFriendPlayer.php";
    static constexpr const char* t_userdataURL = "/Pomtaro/userData.php";
    static constexpr const char* t_updateCharaHashURL = "/Pomtaro/updateCharaHash.php";
    static constexpr const char* t_updatePlayerInfoURL = "/Pomtaro/updatePlayerInfo.php";
    static constexpr const char* t_updateCharaTypeURL = "/Pomtaro/updateCharacterType.php";
    static constexpr const char* t_updateNicknameURL = "/Pomtaro/updateNickName.php";
    static constexpr const char* t_updateBattleURL = "/Pomtaro/updateAfterTheBattle.php";
    static constexpr const char* t_updateTodohukenURL = "/Pomtaro/updateTodohuken.php";
    static constexpr const char* t_sendCampaign = "/Pomtaro/Campaign/sendCampaign.php";
    static constexpr const char* t_battleResultURL = "/Pomtaro/battleResult.php";
    static constexpr const char* t_userReportURL = "/Pomtaro/userReport.php";
    static constexpr const char* t_userBanURL = "/Pomtaro/execBan.php";
    static constexpr const char* t_rateRankingDataURL = "/Pomtaro/Ranking/rateRanking.txt";
    static constexpr const char* t_campaignDataURL = "/Pomtaro/Campaign/Campaign.txt";
    static constexpr const char* t_winRankingDataURL = "/Pomtaro/Ranking/winRanking.txt";
    static constexpr const char* t_pointTableDataURL = "/Pomtaro/pointTable.txt";
    static constexpr const char* t_versionURL = "/Pomtaro/currentVersion.txt";
    static constexpr const char* t_logoutURL = "/Pomtaro/logout.php";
    static constexpr const char* t_updateSessionURL = "/Pomtaro/updateSessionTime.php";
    // Signed proof of the login for the room and chat services.
    static constexpr const char* t_realtimeTicketURL = "/Pomtaro/realtimeTicket.php";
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
    static void SendUserReport(const std::string& title, const std::string& containts);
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

private:
    std::shared_ptr<engine::WebRequest> Build(const char* path, const engine::WebForm* form) const;
    // Form fields after the key, in order.
    using Fields = std::initializer_list<std::pair<const char*, std::string>>;
    engine::WebForm KeyForm(Fields fields = {}) const;
    // A tracked or a fire-and-forget POST of the key and `fields`; nothing without a client.
    static void GetKeyed(const char* path, Fields fields, const char* overlay);
    static void SendKeyed(const char* path, Fields fields);
    void GetData(const char* path, const engine::WebForm* form, const char* overlay);
    void SendData(const char* path, const engine::WebForm& form);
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
