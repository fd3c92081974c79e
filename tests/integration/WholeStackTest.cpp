// The whole stack as players meet it: the three services and four bots that make accounts,
// log in, meet in one room and fight; what the bots report is what the web API stored.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/integration/FleetHarness.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace testing_support;

TEST(WholeStack, FourBotsFightAndTheirSummaryIsWhatTheWebApiStored)
{
    GameServers servers;
    TempDir dir;
    bots::BotOptions o;
    o.count = 4;
    o.seconds = 150;  // only a bound: the run ends after the first deaths
    o.room = "テスト部屋";
    o.seed = 4242;
    o.events = dir.Path() + "/events.jsonl";
    std::vector<bots::BotResult> results;
    {
        FleetThread run(o, BotSettingsFor(servers));
        ASSERT_TRUE(run.WaitFor([&] { return run.AllInBattle(); }, 90)) << "every bot reaches the battle";
        EXPECT_TRUE(run.WaitFor([&] { return run.Fleet().Deaths() >= 2; }, 90)) << "they fight";
        run.Finish();
        results = run.Fleet().Results();
        for (const auto& r : results) EXPECT_TRUE(r.errors.empty()) << r.id << ": " << testing::PrintToString(r.errors);
        EXPECT_TRUE(run.Fleet().AllWell());
    }

    ASSERT_EQ(results.size(), 4u);
    uint32_t kills = 0;
    for (const auto& r : results) {
        SCOPED_TRACE(r.id);
        nlohmann::json stored = StoredPlayer(*servers.web, r.id);
        ASSERT_TRUE(stored.is_object());
        EXPECT_EQ(stored["kills"], r.kills);
        EXPECT_EQ(stored["deaths"], r.deaths);
        EXPECT_EQ(stored["rate"], r.rate);
        EXPECT_EQ(stored["points"], r.points);
        EXPECT_GT(r.sent, 0u);
        EXPECT_GT(r.received, 0u);
        kills += r.kills;
    }
    // Every kill is a death with a killer in the events, seen by the victim's device.
    std::ifstream events(o.events);
    uint32_t killed = 0, lines = 0;
    for (std::string line; std::getline(events, line); ++lines) {
        nlohmann::json e = nlohmann::json::parse(line);
        EXPECT_EQ(e["room"].get<std::string>().rfind("テスト部屋hash:", 0), 0u) << line;
        if (!e["killer"].is_null()) ++killed;
    }
    EXPECT_GE(lines, 2u);
    EXPECT_EQ(kills, killed);
}
