// The web API when its PostgreSQL store goes away under load and comes back: requests in the
// gap get the failure word at once, the node reconnects by itself, and every write it
// acknowledged is in the store afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "tests/integration/WebApiTestServer.h"
#include "tests/support/PostgresCluster.h"

using webapi_test::Post;
using webapi_test::RawLogin;
using webapi_test::Server;

namespace {
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TEST(StoreFaults, APostgresRestartUnderLoadAnswersAtOnceReconnectsAndLosesNoAcknowledgedWrite)
{
    auto& cluster = testing_support::SharedPostgres();
    Server server(std::map<std::string, std::string>{{"store_url", cluster.NewDatabase("faults")},
                                                     {"vouch_results", "0"}});
    constexpr int kPlayers = 4;
    struct Player {
        std::string cookie;
        long acknowledged = 0, refused = 0;
        double slowest = 0;  // the longest wait for an answer
        std::set<std::string> words;
    };
    std::vector<Player> players(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
        players[i].cookie = RawLogin(server, "neko7" + std::to_string(i), "pw-neko");
        ASSERT_FALSE(players[i].cookie.empty());
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (auto& p : players)
        load.emplace_back([&] {
            while (!stop) {
                const double t0 = Seconds();
                auto r = Post(server.Port(), "/Pomtaro/updateAfterTheBattle.php",
                              webapi_test::kKeyField + "&iswin=0&set_rate=1500&set_playerPoint=1", p.cookie);
                p.slowest = std::max(p.slowest, Seconds() - t0);
                if (r.body == "ok") {
                    ++p.acknowledged;
                } else {
                    ++p.refused;
                    p.words.insert(r.body);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    cluster.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    cluster.Start();
    // Until every player has been answered "ok" again: the node reconnected by itself.
    std::vector<long> before(kPlayers);
    for (int i = 0; i < kPlayers; ++i) before[i] = players[i].acknowledged;
    const double deadline = Seconds() + 20;
    bool again = false;
    while (!again && Seconds() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        again = true;
        for (int i = 0; i < kPlayers; ++i) again = again && players[i].acknowledged > before[i] + 5;
    }
    stop = true;
    for (auto& t : load) t.join();
    EXPECT_TRUE(again) << "the node did not get back to its store";
    EXPECT_TRUE(server.Alive());

    for (int i = 0; i < kPlayers; ++i) {
        const Player& p = players[i];
        EXPECT_GT(p.refused, 0) << "the gap was seen";
        EXPECT_EQ(p.words, std::set<std::string>{"error_db"});
        EXPECT_LT(p.slowest, 3.0) << "no request waited out the gap";
        std::string out;
        ASSERT_EQ(server.Admin({"player", "neko7" + std::to_string(i)}, &out), 0);
        const long kills = nlohmann::json::parse(out)["kills"];
        EXPECT_GE(kills, p.acknowledged) << "an acknowledged result was lost";
        EXPECT_LE(kills, p.acknowledged + p.refused);
    }
}
