// The public ranking page of the real web API, read as a browser would: shared places, the
// 50-place cut, rank names, escaped player texts and the few seconds it is kept.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using namespace webapi_test;

namespace {

const std::map<std::string, std::string> kCheapAccounts = {
    {"vouch_results", "0"},         {"pwhash_opslimit", "1"},         {"pwhash_memlimit_kib", "8"},
    {"webapi_accounts_per_hour", "0"}, {"webapi_logins_per_minute", "0"},
};

RawReply GetPage(const Server& s)
{
    return RawHttp(s.Port(), "GET /rankings HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
}

// The part of the page under one ranking's heading.
std::string Board(const std::string& html, const std::string& title)
{
    const size_t at = html.find("<h2>" + title + "</h2>");
    if (at == std::string::npos) return "";
    return html.substr(at, html.find("</section>", at) - at);
}

std::vector<int> Places(const std::string& board)
{
    std::vector<int> out;
    const std::regex place(R"(<span class="place">(\d+) 位</span>)");
    for (auto it = std::sregex_iterator(board.begin(), board.end(), place); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi((*it)[1]));
    return out;
}

// A win at this rating: one kill more.
void Win(const Server& s, const std::string& cookie, int rate)
{
    ASSERT_EQ(Post(s.Port(), "/Pomtaro/updateAfterTheBattle.php",
                   kKeyField + "&iswin=0&set_rate=" + std::to_string(rate) + "&set_playerPoint=1", cookie)
                  .body,
              "ok");
}

}  // namespace

class RankingsPage : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(RankingsPage);

TEST_P(RankingsPage, SharedPlacesTheCutRankNamesAndEscapedNames)
{
    Server server(kCheapAccounts);
    // 53 players, one win each, ratings 2000, 1990, 1990, 1980, ...: 52 distinct ratings.
    std::string heroCookie;
    for (int i = 0; i < 53; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "rank%02d", i);
        const std::string cookie = RawLogin(server, id, "pw-rank");
        ASSERT_FALSE(cookie.empty()) << id;
        Win(server, cookie, 2000 - 10 * (i <= 1 ? i : i - 1));
        if (i == 52) heroCookie = cookie;
    }
    // The lowest rated player leads the kills (21, a rank of 20 kills) and has a hostile name.
    for (int k = 0; k < 20; ++k) Win(server, heroCookie, 1490);
    ASSERT_EQ(Post(server.Port(), "/Pomtaro/updateNickName.php", kKeyField + "&nickname=%3Cscript%3Ealert(1)",
                   heroCookie)
                  .body,
              "ok");

    const RawReply page = GetPage(server);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.headers.find("text/html; charset=utf-8"), std::string::npos) << page.headers;
    EXPECT_NE(page.body.find(R"(<meta name="viewport" content="width=device-width, initial-scale=1">)"),
              std::string::npos);

    const std::string rate = Board(page.body, "レートランキング");
    std::vector<int> expected = {1, 2, 2};
    for (int p = 3; p <= 50; ++p) expected.push_back(p);
    EXPECT_EQ(Places(rate), expected) << "places 51 and 52 are cut";
    EXPECT_NE(rate.find("rank50"), std::string::npos);
    EXPECT_EQ(rate.find("rank51"), std::string::npos);
    EXPECT_EQ(rate.find("rank52"), std::string::npos);
    EXPECT_NE(rate.find("レート 2000"), std::string::npos);

    const std::string kills = Board(page.body, "キル数ランキング");
    const std::vector<int> killPlaces = Places(kills);
    ASSERT_EQ(killPlaces.size(), 53u) << "everyone tied on place 2 is shown";
    EXPECT_EQ(killPlaces[0], 1);
    EXPECT_EQ(killPlaces[52], 2);
    const size_t first = kills.find("<li>");
    const std::string heroRow = kills.substr(first, kills.find("</li>", first) - first);
    EXPECT_NE(heroRow.find("&lt;script&gt;alert(1)<span class=\"id\">@rank52</span>"), std::string::npos) << heroRow;
    EXPECT_NE(heroRow.find("二等兵"), std::string::npos);
    EXPECT_NE(heroRow.find("21 キル"), std::string::npos);
    EXPECT_NE(kills.find("駆け出し兵"), std::string::npos);
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
}

TEST_P(RankingsPage, IsKeptForTheSetIntervalThenReadAgain)
{
    auto settings = kCheapAccounts;
    settings["rankings_page_seconds"] = "5";
    Server server(settings);
    const RawReply empty = GetPage(server);
    ASSERT_EQ(empty.status, 200);
    EXPECT_NE(empty.body.find("まだ誰もいません"), std::string::npos);
    const auto built = std::chrono::steady_clock::now();

    Win(server, RawLogin(server, "late01", "pw-late"), 1600);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(GetPage(server).body, empty.body) << "served from the kept page";
    ASSERT_LT(std::chrono::steady_clock::now() - built, std::chrono::seconds(5)) << "the machine is too slow to tell";

    std::string body;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        body = GetPage(server).body;
        if (body.find("late01") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_NE(body.find("late01"), std::string::npos);
    EXPECT_GE(std::chrono::steady_clock::now() - built, std::chrono::seconds(5));
}
