// The real web API server driven by the game's own NetworkManager in a headless engine.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "WebApiTestServer.h"
#include "common/Settings.h"
#include "common/Ticket.h"
#include "game/web/CampaignManager.h"
#include "game/web/UserData.h"
#include "game/web/UserDataManager.h"
#include "tests/integration/StoreBackends.h"

using game::NetworkManager;
using game::UserDataManager;
using ET = NetworkManager::ErrorType;
using namespace webapi_test;

namespace {

// Fetches the player's record and loads it into UserDataManager. On an error the manager is left
// alone and still holds the earlier record, so callers check for None before they read it. The
// error is returned, not asserted, because some tests expect one.
ET FetchUserData(Client& c)
{
    NetworkManager::GetUserdata();
    EXPECT_TRUE(c.Settle());
    if (NetworkManager::LastError() == ET::None) {
        EXPECT_TRUE(UserDataManager::SetCurrentUserDataFromJson(NetworkManager::LastWWWStr()));
    }
    return NetworkManager::LastError();
}

// Texts that operators change are re-read by the server at most once a second.
template <class F> bool Eventually(F&& ok)
{
    // The first try comes at once, then one about every 100 ms. A re-read after a second is seen
    // in some ten rounds, and the 20 seconds leave room for a slow machine. The callable may run
    // many times, so it must bear repeating.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

// Every test here runs on both stores.
class WebApi : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(WebApi);

TEST_P(WebApi, HealthSaysOkWhileTheStoreAnswers)
{
    Server server;
    const RawReply r = RawHttp(server.Port(), "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok");
    EXPECT_EQ(Post(server.Port(), "/health", kKeyField).status, 404) << "health is a GET";
}

TEST_P(WebApi, AccountRecordBattlesProfileAndLogout)
{
    // A web API without a room service takes the results as the client reports them.
    Server server(std::map<std::string, std::string>{{"vouch_results", "0"}});
    Client c(server);
    EXPECT_EQ(c.LogIn("neko01", "pw-neko"), ET::None);
    EXPECT_NE(NetworkManager::LastWWWStr().find("newIDcreate"), std::string::npos);
    const std::string cookie = NetworkManager::GetCookie();
    EXPECT_EQ(cookie.rfind("pomtaro_session=", 0), 0u);
    EXPECT_EQ(cookie.substr(cookie.size() - 12), "; HttpOnly; ") << "the client keeps all but the path piece";

    std::string body;
    RawLogin(server, "neko01", "pw-neko", &body);
    EXPECT_EQ(body, "error_loginTime") << "a second login while the first is live";
    RawLogin(server, "neko01", "wrong", &body);
    EXPECT_EQ(body, "error_idpw");

    ASSERT_EQ(FetchUserData(c), ET::None);
    auto record = UserDataManager::GetCurrentUserData();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->player_id, "neko01");
    EXPECT_EQ(record->nickname, "neko01");
    EXPECT_EQ(record->rate, 1500);
    EXPECT_EQ(record->chara_hash, -1);
    EXPECT_EQ(NetworkManager::LastWWWStr().rfind(R"({"unique_id":)", 0), 0u);

    // Kills and deaths come seconds apart; requests in flight together may arrive in any order.
    NetworkManager::UpdateBattle(true, 1516, 26);
    ASSERT_TRUE(c.Settle());
    NetworkManager::UpdateBattle(false, 1500, 31);
    ASSERT_TRUE(c.Settle());
    NetworkManager::UpdateBattle(true, 1516, 57);
    ASSERT_TRUE(c.Settle());
    EXPECT_TRUE(c.Popups().empty());
    ASSERT_EQ(FetchUserData(c), ET::None);
    record = UserDataManager::GetCurrentUserData();
    EXPECT_EQ(record->wincount, 2u);
    EXPECT_EQ(record->losecount, 1u);
    EXPECT_EQ(record->player_point, 57u);

    NetworkManager::UpdateNickName("ねこ太郎'; --");
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::None);
    NetworkManager::UpdateCharacterType(1);  // needs 20 wins
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::Unknown);
    NetworkManager::UpdateCharacterType(0);
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::None);
    NetworkManager::UpdateCharaHash(-123456);
    ASSERT_TRUE(c.Settle());
    NetworkManager::UpdateTodohuken("東京都");
    ASSERT_TRUE(c.Settle());
    ASSERT_EQ(FetchUserData(c), ET::None);
    record = UserDataManager::GetCurrentUserData();
    EXPECT_EQ(record->nickname, "ねこ太郎'; --");
    EXPECT_EQ(record->chara_hash, -123456);
    EXPECT_EQ(record->todohuken, "東京都");

    NetworkManager::SendUserReport("【ポムタロウ通報】たま@tama01", "From   : x\n\n通報文--------\n\nひどい");
    ASSERT_TRUE(c.Settle());
    std::string reports;
    EXPECT_EQ(server.Admin({"reports"}, &reports), 0);
    EXPECT_NE(reports.find("【ポムタロウ通報】たま@tama01"), std::string::npos) << reports;
    EXPECT_NE(reports.find("from neko01 (127.0.0.1)"), std::string::npos) << reports;

    NetworkManager::Zentai();
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::NoFriend);

    bool ticketOk = false;
    std::string ticket;
    ASSERT_TRUE(NetworkManager::RequestRealtimeTicket([&](bool ok, const std::string& t) {
        ticketOk = ok;
        ticket = t;
    }));
    ASSERT_TRUE(c.Settle());
    ASSERT_TRUE(ticketOk) << ticket;
    auto verified = common::VerifyTicket(ticket, common::Settings().Get(common::setting::ticket_secret), std::time(nullptr));
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->loginId, "neko01");
    EXPECT_FALSE(verified->gameMaster);

    NetworkManager::Logout(false);
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::GetCookie(), "");
    EXPECT_FALSE(RawLogin(server, "neko01", "pw-neko", &body).empty()) << body;
    EXPECT_EQ(body, "ok") << "the logout ended the session";
    EXPECT_TRUE(c.Popups().empty());
}

TEST_P(WebApi, CampaignVersionMaintenanceAndRankings)
{
    // A web API without a room service takes the results as the client reports them.
    Server server(std::map<std::string, std::string>{{"vouch_results", "0"}});
    // Three players with different results, before anyone asks for a ranking.
    const char* ids[] = {"aka01", "kuro01", "shiro01"};
    for (int i = 0; i < 3; ++i) {
        std::string cookie = RawLogin(server, ids[i], "pw-x");
        ASSERT_FALSE(cookie.empty());
        for (int k = 0; k <= i; ++k)
            EXPECT_EQ(Post(server.Port(), "/Pomtaro/updateAfterTheBattle.php",
                           kKeyField + "&iswin=0&set_rate=" + std::to_string(1600 - i * 50) + "&set_playerPoint=1",
                           cookie)
                          .body,
                      "ok");
    }
    Client c(server);
    NetworkManager::GetRateRankingData();
    ASSERT_TRUE(c.Settle());
    auto rate = game::RankingData::FromJson(NetworkManager::LastWWWStr());
    ASSERT_TRUE(rate) << NetworkManager::LastWWWStr();
    ASSERT_EQ(rate->user_datas.size(), 3u);
    EXPECT_EQ(rate->user_datas[0].player_id, "aka01");
    EXPECT_EQ(rate->time_stamp.size(), 19u);
    NetworkManager::GetWinRankingData();
    ASSERT_TRUE(c.Settle());
    auto wins = game::RankingData::FromJson(NetworkManager::LastWWWStr());
    ASSERT_TRUE(wins);
    EXPECT_EQ(wins->user_datas[0].player_id, "shiro01");
    EXPECT_EQ(wins->user_datas[0].wincount, 3u);

    NetworkManager::GetCampaignData();
    ASSERT_TRUE(c.Settle());
    ASSERT_TRUE(game::CampaignManager::SetCurrentCampaignDataFromJson(NetworkManager::LastWWWStr()));
    EXPECT_EQ(game::CampaignManager::GetCurrentCampaignData()->campaign_id, -1);

    const std::string file = server.DataDir() + "/campaign.json";
    std::ofstream(file) << R"({"campaign_id":12,"campaign_title":"夏の陣","campaign_startDate":"2020-01-01 00:00:00",)"
                           R"("campaign_endDate":"2099-12-31 23:59:59","campaign_url":"https://example.invalid/c"})";
    ASSERT_EQ(server.Admin({"campaign", file}), 0);
    std::ofstream(file + ".bad") << R"({"campaign_id":"12"})";
    EXPECT_NE(server.Admin({"campaign", file + ".bad"}), 0);
    ASSERT_TRUE(Eventually([&] {
        NetworkManager::GetCampaignData();
        c.Settle();
        return game::CampaignManager::SetCurrentCampaignDataFromJson(NetworkManager::LastWWWStr()) &&
               game::CampaignManager::GetCurrentCampaignData()->campaign_id == 12;
    }));
    EXPECT_EQ(game::CampaignManager::GetCurrentCampaignData()->campaign_title, "夏の陣");

    ASSERT_EQ(c.LogIn("tama01", "pw-tama"), ET::None);
    NetworkManager::SendCampaign("someone", "@tama");
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::Unknown) << "only for one's own ID";
    NetworkManager::SendCampaign("tama01", "@tama");
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastError(), ET::None);

    NetworkManager::GetVersionData();
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(NetworkManager::LastWWWStr(), common::Settings().Get(common::setting::app_version));
    ASSERT_EQ(server.Admin({"version", "1.1.0"}), 0);
    EXPECT_NE(server.Admin({"version", "1.1.0; rm"}), 0);
    EXPECT_TRUE(Eventually([&] {
        NetworkManager::GetVersionData();
        c.Settle();
        return NetworkManager::LastWWWStr() == "1.1.0";
    }));

    ASSERT_EQ(server.Admin({"maintenance", "on"}), 0);
    std::string body;
    RawLogin(server, "aka01", "pw-x", &body);
    EXPECT_EQ(body, "errorMaintenance");
    ASSERT_EQ(server.Admin({"maintenance", "off"}), 0);
    RawLogin(server, "aka01", "pw-x", &body);
    EXPECT_EQ(body, "error_loginTime") << "maintenance over; aka01 is still logged in";
}

TEST_P(WebApi, BansComeOnlyFromGameMasters)
{
    Server server;
    std::string victim = RawLogin(server, "bad01", "pw-bad");
    ASSERT_FALSE(victim.empty());
    const std::string until = "2099-01-02 03:04:05";
    {
        Client user(server);
        ASSERT_EQ(user.LogIn("user01", "pw-user"), ET::None);
        NetworkManager::SendExecBan("bad01", until);
        ASSERT_TRUE(user.Settle());
        EXPECT_EQ(user.Popups(), std::vector<std::string>{"データ送信エラー:01"}) << "refused, and the sender logged out";
        EXPECT_FALSE(NetworkManager::IsLogin());
    }
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userData.php", kKeyField, victim).body.rfind("{", 0), 0u)
        << "the victim plays on";
    {
        Client gm(server);
        ASSERT_EQ(gm.LogIn("gm01", "pw-gm"), ET::None);
        ASSERT_EQ(server.Admin({"gm", "gm01", "on"}), 0);
        ASSERT_EQ(FetchUserData(gm), ET::None);
        EXPECT_TRUE(UserDataManager::GetCurrentUserData()->IsGM());
        NetworkManager::SendExecBan("bad01", until);
        ASSERT_TRUE(gm.Settle());
        EXPECT_TRUE(gm.Popups().empty());
        EXPECT_TRUE(NetworkManager::IsLogin());
        NetworkManager::Logout(false);
        ASSERT_TRUE(gm.Settle());
    }
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userData.php", kKeyField, victim).body, "sessiontimeoutuid")
        << "the ban ended the victim's session";
    {
        Client banned(server);
        EXPECT_EQ(banned.LogIn("bad01", "pw-bad"), ET::BAN);
        EXPECT_EQ(NetworkManager::LastWWWStr(), "ban " + until);
        EXPECT_EQ(banned.LogIn("bad01", "wrong"), ET::IDPW) << "a wrong password learns nothing of the ban";
    }
    ASSERT_EQ(server.Admin({"unban", "bad01"}), 0);
    std::string body;
    RawLogin(server, "bad01", "pw-bad", &body);
    EXPECT_EQ(body, "ok");

    // An operator's ban reaches a player who is online at the next request.
    std::string cookie = RawLogin(server, "late01", "pw-late");
    ASSERT_EQ(server.Admin({"ban", "late01", until}), 0);
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/updateSessionTime.php", kKeyField, cookie).body, "ban " + until);
}

TEST_P(WebApi, SessionsExpire)
{
    Server server(std::map<std::string, std::string>{{"session_timeout", "1"}});
    Client c(server);
    ASSERT_EQ(c.LogIn("neko01", "pw-neko"), ET::None);
    ASSERT_EQ(FetchUserData(c), ET::None);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(FetchUserData(c), ET::SessionTimeout);
    const std::string expired = NetworkManager::GetCookie();
    NetworkManager::ClearSessionID();
    EXPECT_EQ(FetchUserData(c), ET::SessionTimeoutUID) << "no cookie";
    EXPECT_EQ(c.LogIn("neko01", "pw-neko"), ET::None) << "an expired session does not block a login";
    EXPECT_NE(NetworkManager::GetCookie(), expired);
    EXPECT_EQ(NetworkManager::LastWWWStr(), "ok");
}
