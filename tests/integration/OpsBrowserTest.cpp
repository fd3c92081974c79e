// The operators' console in a real headless Chromium against the real services: a game
// master signs in, sees the live room of a real headless client on the status page, opens a
// report and the battle it points at, bans the player (whose client goes to the login) and finds the audit row; nothing
// opens before signing in, an ordinary account cannot sign in, a form without its token is
// refused, and a hostile nickname shows as text on every page without running.
// With POMTARO_OPS_SHOTS=DIR the pages are also saved there at a desktop and a phone width.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Engine.h"
#include "server/webapi/store/StoreUrl.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"
#include "tests/support/HeadlessBrowser.h"

using namespace testing_support;

namespace {

const char* const kHostile = "<script>alert(1)</script>";
const std::vector<std::string> kPages = {"status", "reports", "report?id=1", "suspects", "player?id=neko01",
                                         "campaign", "version", "maintenance", "audit"};

// Polls the page (opening it again each time) until its text holds `piece`.
bool PageShows(HeadlessBrowser& b, const std::string& url, const std::string& piece, double seconds = 20)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        b.Open(url);
        if (b.Text().find(piece) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

void SignIn(HeadlessBrowser& b, const std::string& base, const std::string& id, const std::string& pw)
{
    b.Open(base + "/ops/login");
    b.Type(b.Find("input[name=id]"), id);
    b.Type(b.Find("input[name=password]"), pw);
    b.ClickAndLoad(b.Find("button[type=submit]"));
}

void SaveShots(HeadlessBrowser& b, const std::string& base, const std::vector<std::string>& pages)
{
    const char* dir = std::getenv("POMTARO_OPS_SHOTS");
    if (!dir || !*dir) return;
    for (const auto& [width, height, name] : {std::tuple{1280, 800, "desktop"}, std::tuple{390, 844, "phone"}}) {
        b.Resize(width, height);
        for (const std::string& page : pages) {
            b.Open(base + "/ops/" + page);
            std::string file = page.substr(0, page.find('?'));
            b.Screenshot(std::string(dir) + "/" + file + "-" + name + ".png");
        }
    }
    b.Resize(1280, 800);
}

}  // namespace

TEST(OpsBrowser, AGameMasterSeesTheLiveRoomOpensAReportBansThePlayerAndFindsTheAuditRow)
{
    GameServers servers({{"pwhash_opslimit", "1"}, {"pwhash_memlimit_kib", "8"}, {"webapi_accounts_per_hour", "0"}});
    webapi_test::Server& web = *servers.web;
    const std::string base = web.Url();
    ASSERT_FALSE(webapi_test::RawLogin(web, "gm01", "pw-gm").empty());
    ASSERT_EQ(web.Admin({"gm", "gm01", "on"}), 0);
    ASSERT_FALSE(webapi_test::RawLogin(web, "mike01", "pw-mike").empty());

    // A real client in its room, with a nickname no game form lets through.
    GameClient client(servers.ClientSettings());
    ASSERT_TRUE(client.WaitLoginMain());
    ASSERT_TRUE(client.LogIn("neko01", "pw-neko"));
    ASSERT_TRUE(client.WaitLobbyMain() && client.Click("ButtonCreateRoom") && client.WaitPopup("ルーム作成"));
    ASSERT_TRUE(client.Type("InputRoomName", "決戦") && client.ClosePopup("ButtonYES"));
    ASSERT_TRUE(client.WaitFor([] { return engine::Engine::Current().SceneName() == "inGame"; }));
    std::string battle;
    {
        auto store = server::webapi::OpenStore(web.StoreUrl(), web.DataDir(), 1);
        server::webapi::UserRecord neko;
        ASSERT_EQ(store->FindUser("neko01", neko), server::webapi::StoreStatus::Ok);
        ASSERT_EQ(store->SetNickname(neko.uniqueId, kHostile, 1, 0), server::webapi::StoreStatus::Ok);
        // The room node tells the web API of the room's battle as it starts; the report points at it.
        std::vector<server::webapi::BattleRecord> battles;
        ASSERT_TRUE(client.WaitFor([&] { return !(battles = store->ListBattles("", 1)).empty(); }, 20));
        battle = battles.front().id;
        server::webapi::ReportRecord report{0, neko.uniqueId, "neko01", kHostile, std::string("チャットログ\n") + kHostile,
                                            "127.0.0.1", 1'800'000'000, battle};
        ASSERT_EQ(store->AddReport(report), server::webapi::StoreStatus::Ok);
        // Its last claim was made in that battle.
        ASSERT_EQ(store->AddSuspicion({{"neko01", 2, 1, 0, 1900, 500, 1'800'000'000, {battle, 5'000}}}),
                  server::webapi::StoreStatus::Ok);
    }
    std::vector<std::string> pages = kPages;
    pages.push_back("battle?id=" + battle);

    HeadlessBrowser b(1280, 800);
    // Nothing opens before signing in.
    for (const std::string& page : kPages) {
        b.Open(base + "/ops/" + page);
        EXPECT_EQ(b.Url(), base + "/ops/login") << page;
    }
    SaveShots(b, base, {"login"});
    // An ordinary account's right password opens nothing.
    SignIn(b, base, "mike01", "pw-mike");
    EXPECT_NE(b.Text().find("ゲームマスターではありません"), std::string::npos) << b.Text();
    b.Open(base + "/ops/status");
    EXPECT_EQ(b.Url(), base + "/ops/login");

    SignIn(b, base, "gm01", "pw-gm");
    ASSERT_EQ(b.Url(), base + "/ops/status");
    // The room service tells the web API of the room and its member within a few seconds.
    ASSERT_TRUE(PageShows(b, base + "/ops/status", "決戦")) << b.Text();
    EXPECT_NE(b.Text().find("neko01"), std::string::npos);
    EXPECT_NE(b.Text().find("1 / "), std::string::npos) << "one member";
    EXPECT_NE(b.Text().find("リンク ルーム "), std::string::npos) << "the room node, as its link told of it";

    // The report and its chat log, as text.
    b.Open(base + "/ops/reports");
    b.ClickAndLoad(b.Find("a[href='/ops/report?id=1']"));
    EXPECT_EQ(b.Url(), base + "/ops/report?id=1");
    EXPECT_EQ(b.TextOf(b.Find("pre")), std::string("チャットログ\n") + kHostile);
    // Its battle, going on: the room and the recording's path.
    EXPECT_NE(b.Text().find("ルーム\n決戦"), std::string::npos) << b.Text();
    b.ClickAndLoad(b.Find("a[href^='/ops/battle?id=']"));
    EXPECT_EQ(b.Url(), base + "/ops/battle?id=" + battle);
    EXPECT_NE(b.Text().find("終了\n進行中"), std::string::npos) << b.Text();
    EXPECT_EQ(b.Text().find("録画\nなし"), std::string::npos) << "the recording's path";

    // The hostile nickname is text on every page, and nothing ran.
    for (const std::string& page : pages) {
        b.Open(base + "/ops/" + page);
        EXPECT_FALSE(b.DialogOpen()) << page;
        EXPECT_EQ(b.Run("return document.scripts.length;").get<int>(), 0) << page;
    }
    b.Open(base + "/ops/player?id=neko01");
    EXPECT_NE(b.Text().find(std::string("ニックネーム\n") + kHostile), std::string::npos) << b.Text();

    // A form whose token was taken out is refused and bans nobody.
    b.Open(base + "/ops/player?id=neko01");
    b.Run("document.querySelector(\"form[action='/ops/ban'] input[name=until]\").value = '2099-01-01T00:00';"
          "document.querySelector(\"form[action='/ops/ban'] input[name=csrf]\").remove();");
    b.ClickAndLoad(b.Find("form[action='/ops/ban'] button"));
    EXPECT_NE(b.Text().find("トークンがありません"), std::string::npos) << b.Text();
    EXPECT_EQ(client.Scene(), "inGame");

    // The ban: the player's client goes to the login with it.
    b.Open(base + "/ops/player?id=neko01");
    b.Run("document.querySelector(\"form[action='/ops/ban'] input[name=until]\").value = '2099-01-01T00:00';");
    b.ClickAndLoad(b.Find("form[action='/ops/ban'] button"));
    EXPECT_NE(b.Text().find("2099-01-01 00:00:00 までBANしました"), std::string::npos) << b.Text();
    EXPECT_TRUE(client.WaitFor([] { return engine::Engine::Current().SceneName() == "login"; }, 15));
    EXPECT_TRUE(client.WaitPopup("2099-01-01 00:00:00まで"));

    // The banned player's leaving ended the battle: its members are known, each a link to the player.
    ASSERT_TRUE(PageShows(b, base + "/ops/battle?id=" + battle, "メンバー (1 人)")) << b.Text();
    EXPECT_EQ(b.Text().find("終了\n進行中"), std::string::npos);
    b.ClickAndLoad(b.Find("table a[href='/ops/player?id=neko01']"));
    EXPECT_EQ(b.Url(), base + "/ops/player?id=neko01");
    // The suspect's row leads to the battle of its last claim.
    b.Open(base + "/ops/suspects");
    b.ClickAndLoad(b.Find("a[href='/ops/battle?id=" + battle + "']"));
    EXPECT_EQ(b.Url(), base + "/ops/battle?id=" + battle);

    b.Open(base + "/ops/audit");
    const std::string audit = b.Text();
    EXPECT_NE(audit.find("BAN neko01 2099-01-01 00:00:00 まで"), std::string::npos) << audit;
    EXPECT_NE(audit.find("127.0.0.1"), std::string::npos);
    SaveShots(b, base, pages);

    // Signing out closes the console again.
    b.ClickAndLoad(b.Find("form[action='/ops/logout'] button"));
    EXPECT_EQ(b.Url(), base + "/ops/login");
    b.Open(base + "/ops/audit");
    EXPECT_EQ(b.Url(), base + "/ops/login");
}
