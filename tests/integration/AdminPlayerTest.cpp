// pomtaro-admin player ID: the record the web API holds, as operators and scripts read it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using game::NetworkManager;
using webapi_test::Client;
using webapi_test::Server;

// Every test here runs on both stores.
class AdminPlayer : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(AdminPlayer);

TEST_P(AdminPlayer, PrintsTheStoredRecordAfterBattleResults)
{
    Server server(std::map<std::string, std::string>{{"vouch_results", "0"}});  // results as the client reports them
    Client c(server);
    ASSERT_EQ(c.LogIn("neko31", "pw-neko"), NetworkManager::ErrorType::None);
    NetworkManager::UpdateBattle(true, 1516, 26);
    ASSERT_TRUE(c.Settle());
    NetworkManager::UpdateBattle(false, 1500, 31);
    ASSERT_TRUE(c.Settle());

    std::string out;
    ASSERT_EQ(server.Admin({"player", "neko31"}, &out), 0);
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["id"], "neko31");
    EXPECT_EQ(j["nickname"], "neko31");
    EXPECT_EQ(j["rate"], 1500);
    EXPECT_EQ(j["kills"], 1);
    EXPECT_EQ(j["deaths"], 1);
    EXPECT_EQ(j["points"], 31);
    EXPECT_EQ(j["battles"], 2);
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";

    EXPECT_EQ(server.Admin({"player", "nobody"}), 1);
    EXPECT_EQ(server.Admin({"player"}), 2);
}
