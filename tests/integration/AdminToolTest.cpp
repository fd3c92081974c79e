// pomtaro-admin's answers where an operator could be misled: a ban that is already over,
// the current version and maintenance state, and listings with nothing in them.
#include <gtest/gtest.h>

#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using game::NetworkManager;
using webapi_test::Client;
using webapi_test::Server;

// Every test here runs on both stores.
class AdminTool : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(AdminTool);

TEST_P(AdminTool, ABanThatEndsInThePastIsRefusedAndThePlayerPlaysOn)
{
    Server server;
    Client c(server);
    ASSERT_EQ(c.LogIn("neko51", "pw-neko"), NetworkManager::ErrorType::None);
    std::string out;
    EXPECT_EQ(server.Admin({"ban", "neko51", "2020-01-01 00:00:00"}, &out), 2);
    EXPECT_EQ(out, "") << "no \"banned until\" for a ban that bans nobody";
    ASSERT_EQ(server.Admin({"player", "neko51"}, &out), 0);
    EXPECT_NE(out.find("\"banned_until\":\"\""), std::string::npos) << out;

    EXPECT_EQ(server.Admin({"ban", "neko51", "2099-01-01 00:00:00"}, &out), 0);
    EXPECT_EQ(out, "neko51 banned until 2099-01-01 00:00:00\n");
}

TEST_P(AdminTool, VersionAndMaintenanceWithoutAnArgumentPrintTheCurrentValue)
{
    Server server;
    std::string out;
    EXPECT_EQ(server.Admin({"version"}, &out), 0);
    EXPECT_EQ(out, "version: 1.0.0\n") << "the server's default before any is set";
    ASSERT_EQ(server.Admin({"version", "1.2.3"}), 0);
    EXPECT_EQ(server.Admin({"version"}, &out), 0);
    EXPECT_EQ(out, "version: 1.2.3\n");
    EXPECT_EQ(server.Admin({"version", "1.2.3", "4"}), 2);

    EXPECT_EQ(server.Admin({"maintenance"}, &out), 0);
    EXPECT_EQ(out, "maintenance off\n");
    ASSERT_EQ(server.Admin({"maintenance", "on"}), 0);
    EXPECT_EQ(server.Admin({"maintenance"}, &out), 0);
    EXPECT_EQ(out, "maintenance on\n");
    EXPECT_EQ(server.Admin({"maintenance", "maybe"}), 2);
}

TEST_P(AdminTool, EmptyListingsSaySo)
{
    Server server;
    std::string out;
    EXPECT_EQ(server.Admin({"reports"}, &out), 0);
    EXPECT_EQ(out, "no reports\n");
    EXPECT_EQ(server.Admin({"suspects", "5"}, &out), 0);
    EXPECT_EQ(out, "no suspects\n");
}
