// Witnessed kills wait in the room node's outbox until the web API has them: a web API that
// is away meanwhile, or a room node killed with kills still waiting and started again, loses
// none and counts none twice.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/integration/FleetHarness.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"
#include "tests/support/PostgresCluster.h"

using namespace testing_support;
using webapi_test::RawLogin;
using webapi_test::RawTicket;

namespace {

constexpr const char* kVersion = "1.0.5";

void Live(const std::function<void()>& pump, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// kills and deaths as stored (the admin tool reads the store, whether the web API runs or not).
std::pair<int64_t, int64_t> KillsAndDeaths(const webapi_test::Server& web, const std::string& id)
{
    nlohmann::json j = StoredPlayer(web, id);
    if (!j.is_object()) return {-1, -1};
    return {j["kills"].get<int64_t>(), j["deaths"].get<int64_t>()};
}

// The room node's figure of kills waiting in its outbox.
int64_t OutboxDepth(int metricsPort)
{
    const auto reply =
        webapi_test::RawHttp(metricsPort, "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string name = "\npomtaro_room_kill_outbox_depth ";
    const size_t at = reply.body.find(name);
    return at == std::string::npos ? -1 : std::stoll(reply.body.substr(at + name.size()));
}

// A room node with its own data directory, linked to the web API, on a port kept across a
// restart.
class RoomNode {
public:
    RoomNode(const webapi_test::Server& web, const std::string& dataDir, int port = 0)
        : process("room", {{"POMTARO_LINK_URL", web.Url()}, {"POMTARO_METRICS_PORT", "0"}},
                  {"--data-dir", dataDir, "--port", std::to_string(port)}),
          metrics(process.NextListening("metrics"))
    {
    }
    ServerProcess process;
    const int metrics;
};

// A killer and its victim in one room of the node; each Kill is one the relay believes.
class Duel {
public:
    Duel(const webapi_test::Server& web, const RoomNode& node, const std::string& killer, const std::string& victim)
        : _killer(node.process.Address(), killer, {}, kVersion, RawTicket(web, RawLogin(web, killer, "pw-" + killer))),
          _victim(node.process.Address(), victim, {}, kVersion, RawTicket(web, RawLogin(web, victim, "pw-" + victim)))
    {
        EXPECT_TRUE(PumpUntil([&] { Pump(); }, [&] { return _killer.inLobby && _victim.inLobby; }));
        _killer.CreateRoom("控え");
        EXPECT_TRUE(PumpUntil([&] { Pump(); }, [&] { return _killer.number > 0; }));
        _victim.JoinRoom("控え");
        EXPECT_TRUE(PumpUntil([&] { Pump(); }, [&] { return _victim.number > 0; }));
    }
    void Pump()
    {
        _killer.Pump();
        _victim.Pump();
    }
    void Kill()
    {
        const auto k = static_cast<int16_t>(_killer.number), v = static_cast<int16_t>(_victim.number);
        Live([&] { Pump(); }, 1200);  // the victim has lived long enough since it (re)spawned
        _killer.Call("RPCShoot", common::CallTarget::All,
                     {k, int16_t(++_shots), int16_t{0}, int64_t{0}, int64_t{0}, int16_t{5}});
        Live([&] { Pump(); }, 200);  // the shot flies before the death
        _victim.Call("RPCDead", common::CallTarget::All, {v, k});
        Live([&] { Pump(); }, 200);
        _victim.Call("RPCRespawn", common::CallTarget::All, {v, int64_t{0}});
    }

private:
    RawRoomPeer _killer, _victim;
    int _shots = 0;
};

bool Eventually(const std::function<bool()>& ok, double seconds = 20)
{
    return PumpUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, ok, seconds);
}

}  // namespace

class KillOutbox : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(KillOutbox);

TEST_P(KillOutbox, KillsWitnessedWhileTheWebApiIsAwayArriveOnceWhenItIsBack)
{
    webapi_test::Server web;
    TempDir dir;
    RoomNode node(web, dir.Path());
    Duel duel(web, node, "tora01", "shiro01");
    EXPECT_EQ(OutboxDepth(node.metrics), 0);

    web.Kill();
    for (int i = 0; i < 3; ++i) duel.Kill();
    EXPECT_TRUE(Eventually([&] { return OutboxDepth(node.metrics) == 3; })) << OutboxDepth(node.metrics);
    EXPECT_EQ(KillsAndDeaths(web, "tora01"), std::make_pair(int64_t{0}, int64_t{0}));

    web.Restart();
    EXPECT_TRUE(Eventually([&] { return KillsAndDeaths(web, "tora01").first == 3; }));
    EXPECT_TRUE(Eventually([&] { return OutboxDepth(node.metrics) == 0; }));
    Live([&] { duel.Pump(); }, 1500);  // time for any kill to come twice
    EXPECT_EQ(KillsAndDeaths(web, "tora01"), std::make_pair(int64_t{3}, int64_t{0}));
    EXPECT_EQ(KillsAndDeaths(web, "shiro01"), std::make_pair(int64_t{0}, int64_t{3}));
}

TEST_P(KillOutbox, ARoomNodeKilledWithKillsWaitingSendsThemOnceAfterItStartsAgain)
{
    webapi_test::Server web;
    TempDir dir;
    auto node = std::make_unique<RoomNode>(web, dir.Path());
    const int port = node->process.Port();
    {
        Duel duel(web, *node, "tora02", "shiro02");
        web.Kill();
        for (int i = 0; i < 2; ++i) duel.Kill();
        EXPECT_TRUE(Eventually([&] { return OutboxDepth(node->metrics) == 2; })) << OutboxDepth(node->metrics);
        node->process.Kill();
    }
    web.Restart();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(KillsAndDeaths(web, "tora02"), std::make_pair(int64_t{0}, int64_t{0})) << "only the outbox holds them";

    node = std::make_unique<RoomNode>(web, dir.Path(), port);
    EXPECT_TRUE(Eventually([&] { return KillsAndDeaths(web, "tora02").first == 2; }));
    EXPECT_TRUE(Eventually([&] { return OutboxDepth(node->metrics) == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(KillsAndDeaths(web, "tora02"), std::make_pair(int64_t{2}, int64_t{0}));
    EXPECT_EQ(KillsAndDeaths(web, "shiro02"), std::make_pair(int64_t{0}, int64_t{2}));
}

// The web API acknowledges kills only once its store has them: while the store is away the
// room node keeps them.
TEST(KillOutboxStore, KillsTheStoreCouldNotTakeStayInTheOutboxUntilItCan)
{
    auto& cluster = SharedPostgres();
    webapi_test::Server web(std::map<std::string, std::string>{{"store_url", cluster.NewDatabase("outbox")}});
    TempDir dir;
    RoomNode node(web, dir.Path());
    Duel duel(web, node, "tora03", "shiro03");
    cluster.Stop();
    for (int i = 0; i < 2; ++i) duel.Kill();
    Live([&] { duel.Pump(); }, 1000);
    EXPECT_EQ(OutboxDepth(node.metrics), 2) << "the web API answered, but did not store them";
    cluster.Start();
    EXPECT_TRUE(Eventually([&] { return KillsAndDeaths(web, "tora03").first == 2; }));
    EXPECT_TRUE(Eventually([&] { return OutboxDepth(node.metrics) == 0; }));
    Live([&] { duel.Pump(); }, 1000);
    EXPECT_EQ(KillsAndDeaths(web, "shiro03"), std::make_pair(int64_t{0}, int64_t{2}));
}
