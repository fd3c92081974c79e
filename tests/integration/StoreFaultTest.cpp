// The web API on PostgreSQL when its store goes away under load and comes back, and when the
// node itself is killed under load: requests in the gap get the failure word at once, the
// node reconnects by itself, and every write it acknowledged is in the store afterwards.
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

namespace {
// Players sending battle results as fast as they are answered, each counting its answers.
class BattleLoad {
public:
    // The port is read once: a restart keeps it while the server object changes its process.
    BattleLoad(const Server& server, int players) : _port(server.Port()), _players(players)
    {
        for (int i = 0; i < players; ++i) {
            _players[i].login = "neko7" + std::to_string(i);
            _players[i].cookie = RawLogin(server, _players[i].login, "pw-neko");
        }
        for (auto& p : _players) _threads.emplace_back([this, &p] { Run(p); });
    }
    ~BattleLoad() { Stop(); }
    void Stop()
    {
        _stop = true;
        for (auto& t : _threads)
            if (t.joinable()) t.join();
    }
    // Waits until every player has been answered "ok" a few more times; false after 20 s.
    bool AllAnsweredAgain()
    {
        std::vector<long> before;
        for (auto& p : _players) before.push_back(p.acknowledged);
        const double deadline = Seconds() + 20;
        while (Seconds() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            bool all = true;
            for (size_t i = 0; i < _players.size(); ++i) all = all && _players[i].acknowledged > before[i] + 5;
            if (all) return true;
        }
        return false;
    }
    struct Player {
        std::string login, cookie;
        std::atomic<long> acknowledged{0}, refused{0};
        double slowest = 0;  // the longest wait for an answer
        std::set<std::string> words;  // the other answers
    };
    std::vector<Player>& Players() { return _players; }

private:
    void Run(Player& p)
    {
        while (!_stop) {
            const double t0 = Seconds();
            auto r = Post(_port, "/Pomtaro/updateAfterTheBattle.php",
                          webapi_test::kKeyField + "&iswin=0&set_rate=1500&set_playerPoint=1", p.cookie);
            p.slowest = std::max(p.slowest, Seconds() - t0);
            if (r.body == "ok") {
                ++p.acknowledged;
                continue;
            }
            ++p.refused;
            p.words.insert(r.body);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    const int _port;
    std::vector<Player> _players;
    std::vector<std::thread> _threads;
    std::atomic<bool> _stop{false};
};

// The node's health answer: its status and body.
std::string Health(const Server& server)
{
    const webapi_test::RawReply r =
        webapi_test::RawHttp(server.Port(), "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return std::to_string(r.status) + " " + r.body;
}

// Every result the server acknowledged is in the store, and none it did not answer twice.
void ExpectKept(const Server& server, BattleLoad& load)
{
    for (auto& p : load.Players()) {
        std::string out;
        ASSERT_EQ(server.Admin({"player", p.login}, &out), 0);
        const long kills = nlohmann::json::parse(out)["kills"];
        EXPECT_GE(kills, p.acknowledged) << "an acknowledged result was lost";
        EXPECT_LE(kills, p.acknowledged + p.refused);
    }
}
}  // namespace

TEST(StoreFaults, APostgresRestartUnderLoadAnswersAtOnceReconnectsAndLosesNoAcknowledgedWrite)
{
    auto& cluster = testing_support::SharedPostgres();
    Server server(std::map<std::string, std::string>{{"store_url", cluster.NewDatabase("faults")},
                                                     {"vouch_results", "0"}});
    BattleLoad load(server, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(Health(server), "200 ok");
    cluster.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(Health(server), "503 store unreachable");
    cluster.Start();
    EXPECT_TRUE(load.AllAnsweredAgain()) << "the node did not get back to its store";
    EXPECT_EQ(Health(server), "200 ok");
    load.Stop();
    EXPECT_TRUE(server.Alive());
    for (auto& p : load.Players()) {
        EXPECT_GT(p.refused, 0) << "the gap was seen";
        EXPECT_EQ(p.words, std::set<std::string>{"error_db"});
        EXPECT_LT(p.slowest, 3.0) << "no request waited out the gap";
    }
    ExpectKept(server, load);
}

TEST(StoreFaults, ANodeKilledUnderLoadLosesNoAcknowledgedWrite)
{
    Server server(std::map<std::string, std::string>{{"store_url", testing_support::SharedPostgres().NewDatabase("killed")},
                                                     {"vouch_results", "0"}});
    BattleLoad load(server, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    server.Kill();  // SIGKILL, mid-batch
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Restart();
    EXPECT_TRUE(load.AllAnsweredAgain()) << "the sessions outlive the node";
    load.Stop();
    ExpectKept(server, load);
}
