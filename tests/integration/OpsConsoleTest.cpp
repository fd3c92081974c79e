// The operators' console over plain HTTP, on both stores: what it refuses (no session, an
// ordinary account, a wrong password past the logins' bound, a form without its token) and
// what a game master's action leaves behind (its effect, its audit row with the client's
// address behind a trusted proxy, a player's hostile texts shown as text).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/UrlEncode.h"
#include "common/WebApi.h"
#include "server/webapi/store/StoreUrl.h"
#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using namespace webapi_test;

namespace {

const std::map<std::string, std::string> kCheapAccounts = {
    {"vouch_results", "0"},           {"pwhash_opslimit", "1"},         {"pwhash_memlimit_kib", "8"},
    {"webapi_accounts_per_hour", "0"}, {"webapi_logins_per_minute", "0"},
};
const std::vector<std::string> kPages = {"/ops/status", "/ops/reports", "/ops/report?id=1", "/ops/battle?id=b1", "/ops/suspects",
                                         "/ops/player?id=gm01", "/ops/campaign", "/ops/version", "/ops/maintenance",
                                         "/ops/audit"};
const char* const kHostile = "<script>alert(1)</script>";

RawReply Get(const Server& s, const std::string& path, const std::string& cookie = "", const std::string& extra = "")
{
    std::string req = "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extra;
    if (!cookie.empty()) req += "Cookie: " + cookie + "\r\n";
    return RawHttp(s.Port(), req + "\r\n");
}

std::string Cookie(const RawReply& r, const std::string& name)
{
    const std::regex set("Set-Cookie: " + name + "=([0-9a-f]+)");
    std::smatch m;
    return std::regex_search(r.headers, m, set) ? name + "=" + m[1].str() : "";
}

std::string CsrfOf(const std::string& html)
{
    const std::regex field(R"re(name="csrf" value="([0-9a-f]+)")re");
    std::smatch m;
    return std::regex_search(html, m, field) ? m[1].str() : "";
}

using common::UrlEncode;

struct SignIn {
    RawReply reply;
    std::string cookie;  // the console's session, or ""
};
SignIn SignInAs(const Server& s, const std::string& id, const std::string& pw, const std::string& extra = "")
{
    const RawReply form = Get(s, "/ops/login", "", extra);
    const std::string nonce = Cookie(form, "pomtaro_ops_signin");
    const std::string body = "csrf=" + CsrfOf(form.body) + "&id=" + id + "&password=" + pw;
    std::string req = "POST /ops/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nCookie: " + nonce + "\r\n" + extra + "\r\n" + body;
    SignIn out{RawHttp(s.Port(), req), ""};
    out.cookie = Cookie(out.reply, "pomtaro_ops");
    return out;
}

// A server with a game master gm01 and an ordinary player neko01.
struct Console {
    explicit Console(std::map<std::string, std::string> settings = kCheapAccounts) : server(std::move(settings))
    {
        EXPECT_FALSE(RawLogin(server, "gm01", "pw-gm").empty());
        EXPECT_EQ(server.Admin({"gm", "gm01", "on"}), 0);
        player = RawLogin(server, "neko01", "pw-neko");
        EXPECT_FALSE(player.empty());
    }
    Server server;
    std::string player;  // neko01's game session
};

}  // namespace

class OpsConsole : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(OpsConsole);

TEST_P(OpsConsole, NothingOpensWithoutASignedInGameMaster)
{
    Console c;
    for (const std::string& cookie : {std::string(), std::string("pomtaro_ops=0123456789abcdef0123456789abcdef"),
                                      std::string("pomtaro_ops=<script>"), c.player}) {
        for (const std::string& page : kPages) {
            const RawReply r = Get(c.server, page, cookie);
            EXPECT_EQ(r.status, 303) << page << " with " << cookie;
            EXPECT_NE(r.headers.find("Location: /ops/login"), std::string::npos) << page;
            EXPECT_EQ(r.body, "") << page;
        }
        const RawReply action = Post(c.server.Port(), "/ops/maintenance", "csrf=x&on=1", cookie);
        EXPECT_EQ(action.status, 403) << cookie;
    }
    std::string out;
    c.server.Admin({"maintenance"}, &out);
    EXPECT_EQ(out, "maintenance off\n");
}

TEST_P(OpsConsole, OnlyAGameMastersOwnPasswordSignsInAndTheCookieIsTheConsolesOwn)
{
    Console c;
    EXPECT_EQ(SignInAs(c.server, "neko01", "pw-neko").reply.status, 403) << "an ordinary account";
    EXPECT_EQ(SignInAs(c.server, "gm01", "pw-wrong").reply.status, 403);
    EXPECT_EQ(SignInAs(c.server, "nobody", "pw-gm").reply.status, 403);

    // Without the sign-in form's token (a login forged from another site) nothing opens.
    const RawReply forged = Post(c.server.Port(), "/ops/login", "id=gm01&password=pw-gm");
    EXPECT_EQ(forged.status, 403);
    EXPECT_EQ(Cookie(forged, "pomtaro_ops"), "");

    const SignIn gm = SignInAs(c.server, "gm01", "pw-gm");
    ASSERT_EQ(gm.reply.status, 303);
    ASSERT_FALSE(gm.cookie.empty());
    EXPECT_NE(gm.reply.headers.find("; Path=/ops/; HttpOnly; SameSite=Strict"), std::string::npos) << gm.reply.headers;
    EXPECT_EQ(gm.reply.headers.find("Secure"), std::string::npos) << "plain HTTP from no proxy";
    const RawReply status = Get(c.server, "/ops/status", gm.cookie);
    EXPECT_EQ(status.status, 200);
    EXPECT_NE(status.body.find("gm01"), std::string::npos);
    EXPECT_NE(status.headers.find("Content-Security-Policy: default-src 'none'"), std::string::npos);

    // The console's session opens no game call, and is gone once the account is no GM.
    EXPECT_NE(Post(c.server.Port(), "/Pomtaro/realtimeTicket.php", kKeyField, gm.cookie).body.find("session"),
              std::string::npos);
    ASSERT_EQ(c.server.Admin({"gm", "gm01", "off"}), 0);
    EXPECT_EQ(Get(c.server, "/ops/status", gm.cookie).status, 303);
}

TEST_P(OpsConsole, WrongPasswordsAreBoundedAsTheGamesLoginsAreAndTogetherWithThem)
{
    Console c;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(SignInAs(c.server, "gm01", "pw-guess").reply.status, 403) << i;
    EXPECT_EQ(SignInAs(c.server, "gm01", "pw-gm").reply.status, 403) << "refused unchecked after ten failures";
    std::string word;
    EXPECT_EQ(RawLogin(c.server, "gm01", "pw-gm", &word), "");
    EXPECT_EQ(word, "error_idpw") << "the game's login from that address waits too";
}

TEST_P(OpsConsole, AFormWithoutItsSessionsTokenIsRefusedAndChangesNothing)
{
    Console c;
    const SignIn gm = SignInAs(c.server, "gm01", "pw-gm");
    ASSERT_FALSE(gm.cookie.empty());
    const std::string csrf = CsrfOf(Get(c.server, "/ops/maintenance", gm.cookie).body);
    ASSERT_EQ(csrf.size(), 64u);
    const SignIn other = SignInAs(c.server, "gm01", "pw-gm");
    const std::string otherCsrf = CsrfOf(Get(c.server, "/ops/maintenance", other.cookie).body);
    // The bent token differs from the real one in its last digit, whatever that digit is.
    const std::string bent = csrf.substr(0, 63) + (csrf.back() == '0' ? "1" : "0");
    for (const std::string& body : {std::string("on=1"), std::string("csrf=&on=1"), "csrf=" + otherCsrf + "&on=1",
                                    "csrf=" + bent + "&on=1", "csrf=" + csrf + "x&on=1"}) {
        EXPECT_EQ(Post(c.server.Port(), "/ops/maintenance", body, gm.cookie).status, 403) << body;
    }
    std::string out;
    c.server.Admin({"maintenance"}, &out);
    EXPECT_EQ(out, "maintenance off\n");

    const RawReply done = Post(c.server.Port(), "/ops/maintenance", "csrf=" + csrf + "&on=1", gm.cookie);
    EXPECT_EQ(done.status, 200);
    c.server.Admin({"maintenance"}, &out);
    EXPECT_EQ(out, "maintenance on\n");
    // Signing out ends the session and its token with it.
    EXPECT_EQ(Post(c.server.Port(), "/ops/logout", "csrf=" + csrf, gm.cookie).status, 303);
    EXPECT_EQ(Post(c.server.Port(), "/ops/maintenance", "csrf=" + csrf + "&on=0", gm.cookie).status, 403);
}

TEST_P(OpsConsole, ABanFromBehindTheProxyReachesTheGameSessionAndIsAuditedWithTheClientsAddress)
{
    auto settings = kCheapAccounts;
    settings["webapi_trusted_proxies"] = "127.0.0.1";
    Console c(settings);
    const std::string viaProxy = "X-Forwarded-For: 203.0.113.7\r\nX-Forwarded-Proto: https\r\n";
    const SignIn gm = SignInAs(c.server, "gm01", "pw-gm", viaProxy);
    ASSERT_FALSE(gm.cookie.empty());
    EXPECT_NE(gm.reply.headers.find("SameSite=Strict; Max-Age=43200; Secure"), std::string::npos) << gm.reply.headers;
    const std::string csrf = CsrfOf(Get(c.server, "/ops/player?id=neko01", gm.cookie, viaProxy).body);

    const std::string body = "csrf=" + csrf + "&id=neko01&until=2099-01-01T00%3A00";
    std::string req = "POST /ops/ban HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
                      "application/x-www-form-urlencoded\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nCookie: " + gm.cookie + "\r\n" + viaProxy + "\r\n" + body;
    const RawReply banned = RawHttp(c.server.Port(), req);
    EXPECT_EQ(banned.status, 200);
    EXPECT_NE(banned.body.find("2099-01-01 00:00:00 までBANしました"), std::string::npos);
    EXPECT_EQ(Post(c.server.Port(), "/Pomtaro/realtimeTicket.php", kKeyField, c.player).body,
              std::string(common::web_word::kBanNotice) + "2099-01-01 00:00:00")
        << "the game session hears of the ban";
    EXPECT_EQ(Post(c.server.Port(), "/Pomtaro/realtimeTicket.php", kKeyField, c.player).body, "sessiontimeoutuid")
        << "and is closed";
    std::string out;
    c.server.Admin({"player", "neko01"}, &out);
    EXPECT_NE(out.find("\"banned_until\":\"2099-01-01 00:00:00\""), std::string::npos) << out;

    // A date in the past is refused, and leaves no row.
    const RawReply past = Post(c.server.Port(), "/ops/ban", "csrf=" + csrf + "&id=neko01&until=2001-01-01T00%3A00",
                               gm.cookie);
    EXPECT_NE(past.body.find("未来の日時"), std::string::npos);

    const std::string audit = Get(c.server, "/ops/audit", gm.cookie).body;
    const size_t row = audit.find("BAN neko01 2099-01-01 00:00:00 まで");
    ASSERT_NE(row, std::string::npos) << audit;
    EXPECT_NE(audit.find("203.0.113.7", row), std::string::npos) << "the client, not the proxy";
    EXPECT_NE(audit.find("ログイン"), std::string::npos);
    EXPECT_EQ(audit.find("2001-01-01"), std::string::npos);
}

TEST_P(OpsConsole, APlayersHostileTextsShowAsTextOnEveryPage)
{
    Console c;
    {
        // Longer than the game lets a nickname be: as a hand-edited or older store may hold it.
        auto store = server::webapi::OpenStore(c.server.StoreUrl(), c.server.DataDir(), 1);
        server::webapi::UserRecord neko;
        ASSERT_EQ(store->FindUser("neko01", neko), server::webapi::StoreStatus::Ok);
        ASSERT_EQ(store->SetNickname(neko.uniqueId, kHostile, 1, 0), server::webapi::StoreStatus::Ok);
    }
    ASSERT_EQ(Post(c.server.Port(), "/Pomtaro/userReport.php",
                   kKeyField + "&title=" + UrlEncode(kHostile) + "&content=" + UrlEncode(std::string("chat:\n") + kHostile),
                   c.player)
                  .body,
              "ok");
    const SignIn gm = SignInAs(c.server, "gm01", "pw-gm");
    ASSERT_FALSE(gm.cookie.empty());
    std::vector<std::string> pages = kPages;
    pages.push_back("/ops/player?id=neko01");
    pages.push_back("/ops/player?id=" + UrlEncode(kHostile));
    for (const std::string& page : pages) {
        const RawReply r = Get(c.server, page, gm.cookie);
        EXPECT_EQ(r.status, 200) << page;
        EXPECT_EQ(r.body.find("<script"), std::string::npos) << page;
    }
    const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;";
    EXPECT_NE(Get(c.server, "/ops/player?id=neko01", gm.cookie).body.find(escaped), std::string::npos);
    EXPECT_NE(Get(c.server, "/ops/reports", gm.cookie).body.find(escaped), std::string::npos);
    EXPECT_NE(Get(c.server, "/ops/report?id=1", gm.cookie).body.find("chat:\n" + escaped), std::string::npos);
}

// A report shows the battle it points at and its recording; the battle page its members, each
// a link to the player; a suspect the battle it was last in. A report is opened by its id
// however many came after it, and a battle no node told of says so.
TEST_P(OpsConsole, AReportLeadsToItsBattleAndItsMembersHoweverOldTheReport)
{
    Console c;
    const int64_t now = std::time(nullptr);
    std::string firstId, newestId, pastNewest;
    {
        using namespace server::webapi;
        auto store = OpenStore(c.server.StoreUrl(), c.server.DataDir(), 8);
        ASSERT_EQ(store->AddBattles({{"b1", kHostile, "node-a:7701", now - 300, now - 60, {"neko01", "kuro01"},
                                      "/var/lib/pomtaro/battles/b1.pbr"}}),
                  StoreStatus::Ok);
        UserRecord neko;
        ASSERT_EQ(store->FindUser("neko01", neko), StoreStatus::Ok);
        ReportRecord report{0, neko.uniqueId, "neko01", "荒らし", "chat", "127.0.0.1", now, "b1"};
        ASSERT_EQ(store->AddReport(report), StoreStatus::Ok);
        // More newer reports than any list page holds, written side by side.
        std::vector<std::thread> writers;
        for (int w = 0; w < 8; ++w)
            writers.emplace_back([&] {
                ReportRecord later{0, neko.uniqueId, "neko01", "later", "c", "127.0.0.1", now, ""};
                for (int i = 0; i < 260; ++i) EXPECT_EQ(store->AddReport(later), StoreStatus::Ok);
            });
        for (auto& t : writers) t.join();
        report.battle = "b-gone";
        ASSERT_EQ(store->AddReport(report), StoreStatus::Ok);
        // Its claim was made 1:23 into b1.
        ASSERT_EQ(store->AddSuspicion({{"neko01", 1, 0, 0, 1500, 10, now, {"b1", 83'000}}}), StoreStatus::Ok);
        const auto all = store->ListReports(3000);
        ASSERT_EQ(all.size(), 2082u);
        firstId = std::to_string(all.back().id);
        newestId = std::to_string(all.front().id);
        pastNewest = std::to_string(all.front().id + 1);
    }
    const SignIn gm = SignInAs(c.server, "gm01", "pw-gm");
    ASSERT_FALSE(gm.cookie.empty());

    const RawReply first = Get(c.server, "/ops/report?id=" + firstId, gm.cookie);
    ASSERT_EQ(first.status, 200);
    for (const std::string& piece :
         {std::string("<a href=\"/ops/battle?id=b1\">b1</a>"), std::string("node-a:7701"),
          std::string("/var/lib/pomtaro/battles/b1.pbr"), std::string("/ops/player?id=kuro01"),
          std::string("/ops/player?id=neko01"), std::string("&lt;script&gt;alert(1)&lt;/script&gt;")})
        EXPECT_NE(first.body.find(piece), std::string::npos) << piece;
    EXPECT_EQ(first.body.find("<script"), std::string::npos);

    const std::string list = Get(c.server, "/ops/reports", gm.cookie).body;
    EXPECT_NE(list.find("<td><a href=\"/ops/battle?id=b-gone\">b-gone</a></td>"), std::string::npos)
        << "the newest report's battle in the list";

    const std::string battle = Get(c.server, "/ops/battle?id=b1", gm.cookie).body;
    EXPECT_NE(battle.find("<h1>対戦 b1</h1>"), std::string::npos) << battle;
    EXPECT_NE(battle.find("メンバー (2 人)"), std::string::npos);
    EXPECT_NE(battle.find("<td><a href=\"/ops/player?id=kuro01\">kuro01</a></td><td>—</td>"), std::string::npos)
        << "an account the store does not hold";
    EXPECT_NE(battle.find("<td><a href=\"/ops/player?id=neko01\">neko01</a></td><td>neko01</td><td>1500</td>"),
              std::string::npos);
    EXPECT_EQ(battle.find("<script"), std::string::npos);

    const RawReply gone = Get(c.server, "/ops/report?id=" + newestId, gm.cookie);
    EXPECT_NE(gone.body.find("<h1>通報 #" + newestId + "</h1>"), std::string::npos);
    EXPECT_NE(gone.body.find("その対戦の記録は見つかりません"), std::string::npos);
    for (const std::string& id : {std::string("b-gone"), std::string(""), std::string(200, 'b'), UrlEncode("b1' OR '1'='1")})
        EXPECT_NE(Get(c.server, "/ops/battle?id=" + id, gm.cookie).body.find("その対戦は見つかりません"),
                  std::string::npos)
            << id;
    for (const std::string& id : {std::string("0"), pastNewest, std::string("x"), std::string("-1")})
        EXPECT_NE(Get(c.server, "/ops/report?id=" + id, gm.cookie).body.find("その通報は見つかりません"),
                  std::string::npos)
            << id;

    const std::string suspects = Get(c.server, "/ops/suspects", gm.cookie).body;
    EXPECT_NE(suspects.find("<td><a href=\"/ops/battle?id=b1\">b1</a> 1:23</td>"), std::string::npos) << suspects;
}
