// Hostile and broken requests get a clear reply word and change nothing.
#include <gtest/gtest.h>

#include "WebApiTestServer.h"
#include "tests/integration/StoreBackends.h"

using namespace webapi_test;

namespace {
// The form field that carries the client key. It matches the client_key that WithTestDefaults
// gives the server, so cases about other fields get past the key check.
const std::string kKey = "the_key=test-key";
}

// Every test here runs on both stores.
class WebApiHostile : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(WebApiHostile);

TEST_P(WebApiHostile, BrokenFormsOversizedBodiesAndBinaryFieldsChangeNothing)
{
    Server server;
    RawReply login = Post(server.Port(), "/Pomtaro/login.php", "userid=neko01&password=pw-neko&" + kKey);
    ASSERT_EQ(login.body, "newIDcreate");
    size_t at = login.headers.find("pomtaro_session=");
    ASSERT_NE(at, std::string::npos);
    const std::string cookie = login.headers.substr(at, 48) + "; HttpOnly; ";
    const std::string before = Post(server.Port(), "/Pomtaro/userData.php", kKey, cookie).body;
    ASSERT_EQ(before.rfind("{", 0), 0u);

    struct Case {
        std::string path;
        std::string body;
        std::string reply;
    };
    const std::string big(70 * 1024, 'x');
    const Case cases[] = {
        {"updateNickName.php", kKey + "&nickname=" + big, "error"},
        {"updateNickName.php", kKey + "&nickname=%zz", "error"},
        {"updateNickName.php", kKey + "&nickname=a%00b", "error"},
        {"updateNickName.php", kKey + "&nickname=%FF%FE", "error"},
        {"updateNickName.php", kKey + "&nickname=a%0Ab", "error"},
        {"updateNickName.php", kKey + "&nickname=", "error"},
        {"updateNickName.php", kKey + "&nickname=12345678901234567", "error"},
        {"updateNickName.php", kKey + "&nickname=a&nickname=b", "error"},
        {"updateNickName.php", kKey + "&nickname=%E3%85%A4%E2%80%8B", "error"},  // a filler and a zero-width space
        {"updateNickName.php", kKey + "&nickname=%E2%80%AE%E2%81%A6", "error"},  // bidirectional controls alone
        {"updateNickName.php", kKey + "&nickname=%E2%A0%80", "error"},             // a braille blank
        {"updateNickName.php", kKey + "&nickname=%CC%81%CC%81", "error"},          // combining marks alone
        {"updateNickName.php", kKey + "&nickname=ad%E2%80%8Bmin", "error"},        // a zero-width space inside
        {"updateNickName.php", "the_key=wrong&nickname=a", "key"},
        {"updateNickName.php", "nickname=a", "key"},
        {"updateAfterTheBattle.php", kKey + "&iswin=2&set_rate=1500&set_playerPoint=1", "error"},
        {"updateAfterTheBattle.php", kKey + "&iswin=0&set_rate=32768&set_playerPoint=1", "error"},
        {"updateAfterTheBattle.php", kKey + "&iswin=0&set_rate=-1&set_playerPoint=1", "error"},
        {"updateAfterTheBattle.php", kKey + "&iswin=0&set_rate=1500&set_playerPoint=4294967296", "error"},
        {"updateAfterTheBattle.php", kKey + "&iswin=0&set_rate=1500%27--&set_playerPoint=1", "error"},
        {"updateAfterTheBattle.php", kKey + "&iswin=0&set_rate=1500", "error"},
        {"updateCharacterType.php", kKey + "&chara_type=-1", "error"},
        {"updateCharacterType.php", kKey + "&chara_type=5", "error"},
        {"updateCharaHash.php", kKey + "&chara_hash=2147483648", "error"},
        {"updateTodohuken.php", kKey + "&todouhuken=%01", "error"},
        {"execBan.php", kKey + "&userID=neko01&bantime=2099-01-01%2000:00:00", "error"},
        {"Campaign/sendCampaign.php", kKey + "&playerid=neko01&twitterid=x", "error"},  // no campaign
        {"getFriendPlayer.php", kKey + "&friend_id=x", "errorNoFriend"},
    };
    for (const auto& c : cases) {
        RawReply r = Post(server.Port(), "/Pomtaro/" + c.path, c.body, cookie);
        EXPECT_EQ(r.status, 200) << c.path << " " << c.body.substr(0, 60);
        EXPECT_EQ(r.body, c.reply) << c.path << " " << c.body.substr(0, 60);
    }
    // Without a session, with a forged one.
    for (const char* session : {"", "pomtaro_session=' OR 1=1 --", "pomtaro_session=00000000000000000000000000000000"})
        EXPECT_EQ(Post(server.Port(), "/Pomtaro/userData.php", kKey, session).body, "sessiontimeoutuid") << session;
    // Bad logins.
    for (const char* id : {"ab", "abcdefghijklmnopq", "a%20bc", "ab%00c", "a%27--", "ne:ko"})
        EXPECT_EQ(Post(server.Port(), "/Pomtaro/login.php", std::string("userid=") + id + "&password=pw-x&" + kKey).body,
                  std::string(id) == "a%27--" ? "newIDcreate" : "error_idpw")
            << id;
    // Transport-level abuse: unknown paths, a huge body, multipart, garbage.
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/nothing.php", kKey, cookie).status, 404);
    EXPECT_EQ(RawHttp(server.Port(), "GET /Pomtaro/../etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 404);
    RawReply huge = Post(server.Port(), "/Pomtaro/updateNickName.php", kKey + "&nickname=" + std::string(2 << 20, 'y'), cookie);
    EXPECT_NE(huge.body, "ok");
    const std::string multipart = "--b\r\nContent-Disposition: form-data; name=\"nickname\"\r\n\r\nz\r\n--b--\r\n";
    EXPECT_EQ(RawHttp(server.Port(), "POST /Pomtaro/updateNickName.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\nCookie: " +
                                         cookie + "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                                         std::to_string(multipart.size()) + "\r\n\r\n" + multipart)
                  .body,
              "error");
    RawHttp(server.Port(), std::string("\x00\x01\xff garbage\r\n\r\n", 15));

    ASSERT_TRUE(server.Alive());
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userData.php", kKey, cookie).body, before) << "nothing was stored";

    // A name with something to show is kept without its bidirectional controls.
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/updateNickName.php", kKey + "&nickname=%E2%80%AEgm%E2%80%AC", cookie).body,
              "ok");
    const std::string after = Post(server.Port(), "/Pomtaro/userData.php", kKey, cookie).body;
    EXPECT_NE(after.find("\"nickname\":\"gm\""), std::string::npos) << after;
}

TEST_P(WebApiHostile, TenFailedLoginsLockTheId)
{
    Server server;
    ASSERT_EQ(Post(server.Port(), "/Pomtaro/login.php", "userid=neko01&password=right&" + kKey).body, "newIDcreate");
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Post(server.Port(), "/Pomtaro/login.php", "userid=neko01&password=wrong&" + kKey).body, "error_idpw");
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/login.php", "userid=neko01&password=right&" + kKey).body, "error_idpw")
        << "locked: not even the right password is checked";
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/login.php", "userid=tama01&password=right&" + kKey).body, "newIDcreate");
}

TEST_P(WebApiHostile, AStrangersWrongPasswordsNeverLockTheOwnerOut)
{
    Server server(std::map<std::string, std::string>{{"webapi_logins_per_minute", "0"}});
    auto login = [&](const char* pw, const char* from) {
        return Post(server.Port(), "/Pomtaro/login.php", std::string("userid=neko02&password=") + pw + "&" + kKey, "",
                    from)
            .body;
    };
    std::string made;
    const std::string cookie = RawLogin(server, "neko02", "right", &made);
    ASSERT_EQ(made, "newIDcreate");
    ASSERT_EQ(Post(server.Port(), "/Pomtaro/logout.php", kKey, cookie).body, "ok");
    for (int i = 0; i < 12; ++i) ASSERT_EQ(login("wrong", "127.0.0.66"), "error_idpw");
    EXPECT_EQ(login("right", "127.0.0.66"), "error_idpw") << "the guessing address is locked out";
    EXPECT_EQ(login("right", "127.0.0.1"), "ok") << "the owner, from its own address, is not";
}

TEST_P(WebApiHostile, PasswordWorkAndNewAccountsAreLimitedPerAddress)
{
    // Six password checks a minute in bursts of one: the second login from one address is
    // refused at once; another address is not affected.
    {
        Server server({{"webapi_logins_per_minute", "6"}, {"webapi_accounts_per_hour", "0"}});
        auto login = [&](const std::string& id, const char* from) {
            return Post(server.Port(), "/Pomtaro/login.php", "userid=" + id + "&password=pw-x&" + kKey, "", from).body;
        };
        EXPECT_EQ(login("aka01", "127.0.0.5"), "newIDcreate");
        EXPECT_EQ(login("aka02", "127.0.0.5"), "error");
        EXPECT_EQ(login("kuro01", "127.0.0.6"), "newIDcreate");
    }
    // Two new accounts an hour: the third is refused, a known account still logs in.
    Server server({{"webapi_logins_per_minute", "0"}, {"webapi_accounts_per_hour", "2"}});
    auto login = [&](const std::string& id) {
        return Post(server.Port(), "/Pomtaro/login.php", "userid=" + id + "&password=pw-x&" + kKey, "", "127.0.0.7");
    };
    RawReply first = login("shiro01");
    ASSERT_EQ(first.body, "newIDcreate");
    EXPECT_EQ(login("shiro02").body, "newIDcreate");
    EXPECT_EQ(login("shiro03").body, "error");
    size_t at = first.headers.find("pomtaro_session=");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(Post(server.Port(), "/Pomtaro/logout.php", kKey, first.headers.substr(at, 48), "127.0.0.7").body, "ok");
    EXPECT_EQ(login("shiro01").body, "ok");
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/login.php", "userid=shiro03&password=pw-x&" + kKey, "", "127.0.0.8").body,
              "newIDcreate");
}

TEST_P(WebApiHostile, AReportPastTheCommonBodyLimitIsKeptWhole)
{
    Server server;
    Client c(server);
    ASSERT_EQ(c.LogIn("neko01", "pw-neko"), game::NetworkManager::ErrorType::None);
    // A long chat log: 10,000 Japanese characters are 90 KB once URL-encoded, past the
    // 64 KiB that other calls take, within the report's own 256 KiB.
    std::string log;
    for (int i = 0; i < 2000; ++i) log += "ねこです\n";
    game::NetworkManager::SendUserReport("【ポムタロウ通報】たま@tama01", log);
    ASSERT_TRUE(c.Settle());
    EXPECT_TRUE(c.Popups().empty());
    std::string reports;
    ASSERT_EQ(server.Admin({"reports"}, &reports), 0);
    EXPECT_NE(reports.find("【ポムタロウ通報】たま@tama01"), std::string::npos);
    size_t lines = 0;
    for (size_t at = 0; (at = reports.find("| ねこです", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 2000u) << "the whole log";
    // Past the report's own limit it is refused like any over-long body.
    const std::string tooLong = kKey + "&title=t&content=" + std::string(300 * 1024, 'x');
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", tooLong, game::NetworkManager::GetCookie()).body, "error");
}

TEST_P(WebApiHostile, AJapaneseLogAtTheDeclaredLengthFitsTheBody)
{
    Server server;
    const std::string cookie = RawLogin(server, "neko01", "pw-neko");
    std::string log;
    for (int64_t i = 0; i < common::web_call::kReportFields[1].max; ++i) log += "%E3%81%AD";  // ね
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", kKey + "&title=%E3%81%AD&content=" + log, cookie).body, "ok");
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", kKey + "&title=t&content=" + log + "%E3%81%AD", cookie).body,
              "error")
        << "a character past the declared length";
}

TEST_P(WebApiHostile, ReportsPastTheHoursShareAreRefusedAndThePlayerIsTold)
{
    Server server(std::map<std::string, std::string>{{"webapi_reports_per_hour", "3"}});
    Client c(server);
    ASSERT_EQ(c.LogIn("neko01", "pw-neko"), game::NetworkManager::ErrorType::None);
    for (int i = 0; i < 3; ++i) game::NetworkManager::SendUserReport("【ポムタロウ通報】" + std::to_string(i), "ねこ");
    ASSERT_TRUE(c.Settle());
    EXPECT_TRUE(c.Popups().empty());
    game::NetworkManager::SendUserReport("【ポムタロウ通報】3", "ねこ");
    ASSERT_TRUE(c.Settle());
    EXPECT_EQ(c.Popups(), std::vector<std::string>{game::NetworkManager::t_reportRefusedMessage});
    EXPECT_TRUE(game::NetworkManager::IsLogin()) << "a refused report ends no session";

    // Another account from the same address is past the address's share; from elsewhere it is not.
    auto loginFrom = [&](const std::string& id, const char* from) {
        RawReply r = Post(server.Port(), "/Pomtaro/login.php", "userid=" + id + "&password=pw-x&" + kKey, "", from);
        size_t at = r.headers.find("pomtaro_session=");
        return at == std::string::npos ? std::string() : r.headers.substr(at, 48);
    };
    const std::string same = loginFrom("tama01", "127.0.0.1"), other = loginFrom("mike01", "127.0.0.3");
    const std::string report = kKey + "&title=t&content=c";
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", report, same, "127.0.0.1").body, "error");
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", report, other, "127.0.0.3").body, "ok");
    std::string listed;
    ASSERT_EQ(server.Admin({"reports"}, &listed), 0);
    EXPECT_EQ(listed.find("【ポムタロウ通報】3"), std::string::npos) << listed;
}

TEST_P(WebApiHostile, ReportBytesPastTheHoursShareAreRefused)
{
    Server server(std::map<std::string, std::string>{{"webapi_report_bytes_per_hour", "1000"}});
    const std::string cookie = RawLogin(server, "neko01", "pw-neko");
    const std::string report = kKey + "&title=t&content=" + std::string(600, 'x');
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", report, cookie).body, "ok");
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", report, cookie).body, "error");
    EXPECT_EQ(Post(server.Port(), "/Pomtaro/userReport.php", kKey + "&title=t&content=short", cookie).body, "ok")
        << "what is left of the share";
}
