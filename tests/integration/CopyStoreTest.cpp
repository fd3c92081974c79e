// pomtaro-admin copy-store: the embedded store moved into an empty PostgreSQL database, after
// which a web API on PostgreSQL knows every account, session, record, report and ban; a
// target that holds anything is refused and left as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/integration/WebApiTestServer.h"
#include "tests/support/PostgresCluster.h"

using webapi_test::Post;
using webapi_test::RawLogin;
using webapi_test::Server;

TEST(CopyStore, TheSqliteStoreMovesIntoAnEmptyPostgresStoreAndIsServedFromThere)
{
    const std::string url = testing_support::SharedPostgres().NewDatabase("copied");
    std::string cookie;
    std::string out;
    {
        Server sqlite(std::map<std::string, std::string>{{"vouch_results", "0"}});
        std::string body;
        cookie = RawLogin(sqlite, "tama01", "pw-tama", &body);
        ASSERT_EQ(body, "newIDcreate");
        RawLogin(sqlite, "kuro02", "pw-kuro");
        auto battle = Post(sqlite.Port(), "/Pomtaro/updateAfterTheBattle.php",
                           webapi_test::kKeyField + "&iswin=0&set_rate=1516&set_playerPoint=110", cookie);
        ASSERT_EQ(battle.body, "ok");
        ASSERT_EQ(sqlite.Admin({"ban", "kuro02", "2099-01-01 00:00:00"}), 0);
        ASSERT_EQ(sqlite.Admin({"version", "1.4.0"}), 0);
        sqlite.Kill();

        ASSERT_EQ(sqlite.Admin({"copy-store", "--to", url}, &out), 0);
        EXPECT_NE(out.find("users: 2 copied"), std::string::npos) << out;
        EXPECT_NE(out.find("ticket_revocations: 1 copied"), std::string::npos) << out;
        EXPECT_EQ(sqlite.Admin({"copy-store", "--to", url}, &out), 1) << "the target is no longer empty";
    }

    Server pg(std::map<std::string, std::string>{{"store_url", url}, {"vouch_results", "0"}});
    ASSERT_EQ(pg.Admin({"player", "tama01"}, &out), 0);
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["rate"], 1516);
    EXPECT_EQ(j["points"], 110);
    ASSERT_EQ(pg.Admin({"version"}, &out), 0);
    EXPECT_NE(out.find("1.4.0"), std::string::npos) << out;
    auto seen = Post(pg.Port(), "/Pomtaro/userData.php", webapi_test::kKeyField, cookie);
    EXPECT_NE(seen.body.find("\"player_id\":\"tama01\""), std::string::npos) << "the session moved too: " << seen.body;
    std::string body;
    RawLogin(pg, "kuro02", "pw-kuro", &body);
    EXPECT_EQ(body.rfind("ban ", 0), 0u) << body;
    RawLogin(pg, "mike03", "pw-mike", &body);
    EXPECT_EQ(body, "newIDcreate") << "new accounts are numbered past the copied ones";
    ASSERT_EQ(pg.Admin({"player", "mike03"}, &out), 0);
}
