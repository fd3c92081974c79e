// A service dies under four bots in a battle. Losing the room or the chat service ends
// online play for everyone the one way it ends (the login scene and its notice) while the
// other services carry on; a web API that dies and comes back loses no battle result that a
// client was not told about.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tests/integration/FleetHarness.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace testing_support;

namespace {

constexpr const char* kNotice = "login: サーバーとの接続が切れました。";
constexpr const char* kReportFailed = "データ送信エラー:00";

bots::BotOptions FourBots(const std::string& room, uint64_t seed)
{
    bots::BotOptions o;
    o.count = 4;
    o.seconds = 240;  // only a bound: each test ends its run
    o.room = room;
    o.seed = seed;
    return o;
}

bool SawPopup(const bots::BotClient& c, const std::string& text)
{
    auto seen = c.PopupsSeen();
    return std::find(seen.begin(), seen.end(), text) != seen.end();
}

bool EverySawPopup(FleetThread& run, const std::string& text)
{
    for (const auto& c : run.Fleet().Clients())
        if (!SawPopup(*c, text)) return false;
    return true;
}

// Failed reports each bot was shown: popups seen again after a while count twice, so this
// only ever errs on the side of more.
size_t FailedReportsShown(const bots::BotClient& c)
{
    auto seen = c.PopupsSeen();
    return std::count_if(seen.begin(), seen.end(),
                         [](const std::string& p) { return p.find(kReportFailed) != std::string::npos; });
}

// Where each bot is and what it was shown, for a failure's message.
std::string Describe(FleetThread& run)
{
    std::string out;
    for (const auto& c : run.Fleet().Clients())
        out += "\n" + c->LoginId() + " in " + c->Status().scene + ", popups " + testing::PrintToString(c->PopupsSeen());
    return out;
}

}  // namespace

class LostServiceTest : public testing::TestWithParam<const char*> {};

TEST_P(LostServiceTest, EveryClientLandsAtTheLoginWithTheNoticeAndTheOtherServicesCarryOn)
{
    const std::string lost = GetParam();
    GameServers servers;
    FleetThread run(FourBots("障害部屋", lost == "room" ? 51 : 52), BotSettingsFor(servers));
    ASSERT_TRUE(run.WaitFor([&] { return run.AllInBattle(); }, 90)) << "every bot reaches the battle";

    (lost == "room" ? servers.room : servers.chat)->Kill();
    EXPECT_TRUE(run.WaitFor([&] { return EverySawPopup(run, kNotice); }, 90)) << "after losing the " << lost << Describe(run);
    run.Finish();

    EXPECT_TRUE(servers.web->Alive());
    EXPECT_TRUE((lost == "room" ? servers.chat : servers.room)->Alive());
    for (const auto& r : run.Fleet().Results()) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(r.reachedBattle);
        for (const std::string& e : r.errors) EXPECT_EQ(e.find("the client failed"), std::string::npos) << e;
        // The record the device held is what the web API stored: leaving broke nothing.
        nlohmann::json stored = StoredPlayer(*servers.web, r.id);
        ASSERT_TRUE(stored.is_object());
        EXPECT_EQ(stored["kills"], r.kills);
        EXPECT_EQ(stored["deaths"], r.deaths);
    }
}

INSTANTIATE_TEST_SUITE_P(WholeStackFaults, LostServiceTest, testing::Values("room", "chat"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(WholeStackFaults, ARoomServiceStoppedWithSigtermSendsEveryClientToTheLoginAtOnce)
{
    GameServers servers;
    FleetThread run(FourBots("終了部屋", 54), BotSettingsFor(servers));
    ASSERT_TRUE(run.WaitFor([&] { return run.AllInBattle(); }, 90)) << "every bot reaches the battle";

    const auto stopped = std::chrono::steady_clock::now();
    ::kill(servers.room->Pid(), SIGTERM);
    // Told by the service, not found out at the clients' own ten-second time-out.
    ASSERT_TRUE(run.WaitFor([&] { return EverySawPopup(run, kNotice); }, 90)) << Describe(run);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    std::printf("SIGTERM to every client at the login: %.2f s\n", took);
    EXPECT_LT(took, 8.0);
    run.Finish();
    EXPECT_TRUE(servers.web->Alive());
    EXPECT_TRUE(servers.chat->Alive());
}

TEST(WholeStackFaults, AWebApiRestartMidBattleLosesNoResultUntold)
{
    GameServers servers;
    FleetThread run(FourBots("再起動部屋", 53), BotSettingsFor(servers));
    ASSERT_TRUE(run.WaitFor([&] { return run.AllInBattle(); }, 90)) << "every bot reaches the battle";

    // Down until a death could not be reported (or a while), then back on the same port and store.
    servers.web->Kill();
    const int deathsBefore = run.Fleet().Deaths();
    run.WaitFor([&] { return run.Fleet().Deaths() > deathsBefore; }, 30);
    servers.web->Restart();
    const int deathsAtRestart = run.Fleet().Deaths();
    EXPECT_TRUE(run.WaitFor([&] { return run.Fleet().Deaths() > deathsAtRestart; }, 180))
        << "the battle goes on" << Describe(run);
    run.Finish();

    uint32_t storedDeaths = 0;
    for (size_t i = 0; i < run.Fleet().Results().size(); ++i) {
        const bots::BotResult& r = run.Fleet().Results()[i];
        const bots::BotClient& client = *run.Fleet().Clients()[i];
        SCOPED_TRACE(r.id);
        nlohmann::json stored = StoredPlayer(*servers.web, r.id);
        ASSERT_TRUE(stored.is_object());
        const uint32_t kills = stored["kills"], deaths = stored["deaths"];
        EXPECT_LE(kills, r.kills);
        EXPECT_LE(deaths, r.deaths);
        // Every result the device counted is stored, or the player was told it was not.
        EXPECT_GE(kills + deaths + FailedReportsShown(client), r.kills + r.deaths)
            << "stored " << stored.dump() << ", popups " << testing::PrintToString(client.PopupsSeen());
        storedDeaths += deaths;
    }
    // Only what happened while it was down (and one report under way when it died) may be missing.
    EXPECT_GE(storedDeaths + (deathsAtRestart - deathsBefore) + 1, static_cast<uint32_t>(run.Fleet().Deaths()))
        << "results after the restart are stored again";
}
