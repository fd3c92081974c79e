// Who gets onto the room and chat services, when the web API is away and when peers
// misbehave before they have shown a ticket.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/net/ChatClient.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/WebApiTestServer.h"
#include "tools/pomtaro-flood/EnetAttackers.h"
#include "tools/pomtaro-flood/ProcessUsage.h"

using namespace testing_support;

namespace {
constexpr const char* kVersion = "1.0.5";
}

TEST(Admission, HellosWaitForTheFirstAnswerOfTheWebApiSoABanHoldsWhileItIsDown)
{
    webapi_test::Server web;
    const std::string cookie = webapi_test::RawLogin(web, "bad11", "pw-bad");
    const std::string banned = webapi_test::RawTicket(web, cookie);
    ASSERT_EQ(web.Admin({"ban", "bad11", "2099-01-01 00:00:00"}), 0);
    web.Kill();

    // Started while the web API is down: nobody is let in, neither the banned nor the honest.
    ServerProcess room("room", LinkedTo(web));
    RawRoomPeer bad(room.Address(), "bad11", {}, kVersion, banned);
    RawRoomPeer honest(room.Address(), "neko11", {}, kVersion, SignedTicket("neko11"));
    auto pump = [&] {
        bad.Pump();
        honest.Pump();
    };
    PumpUntil(pump, [] { return false; }, 2.5);
    EXPECT_FALSE(bad.welcomed);
    EXPECT_FALSE(honest.welcomed);
    EXPECT_FALSE(bad.refused || honest.refused) << "held, not refused";

    // Once it answers, the ban is known before any held hello is read.
    web.Restart();
    ASSERT_TRUE(PumpUntil(pump, [&] { return bad.refused && honest.welcomed; }));
    EXPECT_EQ(bad.refused, common::room::Reason::BadTicket);
    EXPECT_FALSE(bad.welcomed);
}

namespace {

// Bare ENet connections from one attacker address, for as long as the object lives.
class Attack {
public:
    Attack(const std::string& source, int port, int count, double reconnectAfter, std::vector<uint8_t> hello = {})
        : _thread([=, this] {
              flood::HoldConnections(source, "127.0.0.1", port, count, reconnectAfter, hello, _stop, counts);
          })
    {
    }
    ~Attack()
    {
        _stop = true;
        _thread.join();
    }
    flood::AttackCounts counts;

private:
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Honest players, one after the other: how many of them got into the lobby.
int HonestJoins(const ServerProcess& room, int count)
{
    int joined = 0;
    for (int i = 0; i < count; ++i) {
        RawRoomPeer p(room.Address(), "honest" + std::to_string(i), {}, kVersion);
        if (PumpUntil([&] { p.Pump(); }, [&] { return p.inLobby || p.disconnected; }, 5) && p.inLobby) ++joined;
    }
    return joined;
}

bool Connected(const Attack& a, uint64_t atLeast)
{
    return PumpUntil([] {}, [&] { return a.counts.connects >= atLeast; });
}

}  // namespace

TEST(Admission, SilentPeersFillingThePendingSeatsLockNobodyOut)
{
    // 64 pending seats at this max_ccu; silent peers from eight addresses (each at its cap
    // of pending seats) hold them all and start over the moment they are let go.
    ServerProcess room("room", {{"POMTARO_MAX_CCU", "50"}});
    std::vector<std::unique_ptr<Attack>> attacks;
    for (int k = 0; k < 8; ++k)
        attacks.push_back(std::make_unique<Attack>("127.0.0." + std::to_string(2 + k), room.Port(), 8, 60));
    for (auto& a : attacks) ASSERT_TRUE(Connected(*a, 8));
    EXPECT_EQ(HonestJoins(room, 4), 4);
    // Peers that say nothing are let go after about a second, not after the hello deadline.
    const uint64_t before = attacks[0]->counts.drops;
    PumpUntil([] {}, [&] { return attacks[0]->counts.drops > before; }, 2.5);
    EXPECT_GT(attacks[0]->counts.drops, before);
}

TEST(Admission, UnticketedPeersSendingHugePacketsCostTheServiceLittleMemory)
{
    ServerProcess room("room");
    flood::MemoryWatch memory(room.Pid());
    {
        std::vector<std::unique_ptr<Attack>> attacks;
        for (int k = 0; k < 2; ++k)
            attacks.push_back(std::make_unique<Attack>("127.0.0." + std::to_string(2 + k), room.Port(), 4, 60,
                                                       std::vector<uint8_t>(32u << 20, 0)));
        for (auto& a : attacks) ASSERT_TRUE(Connected(*a, 4));
        // Long enough for ENet to start the packets (each would be held whole before now).
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(HonestJoins(room, 2), 2);
    }
    EXPECT_LT(memory.PeakMiB(), 64) << "no reassembly past the largest message";
}

TEST(Admission, AHandshakeFloodFromOneAddressIsHeldToItsBudget)
{
    ServerProcess room("room", {{"POMTARO_HANDSHAKES_PER_ADDRESS", "20"}});
    uint64_t completed = 0;
    {
        Attack flood("127.0.0.2", room.Port(), 64, 0);  // each starts over as soon as it is connected
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(HonestJoins(room, 2), 2);
        completed = flood.counts.connects;
    }
    // Two seconds and a bit at 20 a second, after a burst of max_peers_per_address.
    EXPECT_LE(completed, 16u + 20u * 4u);
    EXPECT_GT(completed, 0u);
}

namespace {

struct ChatSession : engine::net::ChatListener {
    ChatSession(const std::string& address, const std::string& login)
        : client(this, engine::net::Transport::CreateEnet(10000))
    {
        client.Connect(address, "pomtaro-chat", kVersion, login, SignedTicket(login));
    }
    void OnConnected() override { connected = true; }
    void OnDisconnected() override { disconnected = true; }
    engine::net::ChatClient client;
    bool connected = false, disconnected = false;
};

}  // namespace

TEST(Admission, OnSigtermEveryPeerIsToldTheServerShutsDown)
{
    ServerProcess room("room");
    ServerProcess chat("chat");
    RawRoomPeer member(room.Address(), "neko21", {}, kVersion);
    ChatSession chatter(chat.Address(), "neko21");
    auto pump = [&] {
        member.Pump();
        chatter.client.Service(0);
    };
    ASSERT_TRUE(PumpUntil(pump, [&] { return member.inLobby && chatter.connected; }));
    member.CreateRoom("最後の部屋");
    ASSERT_TRUE(PumpUntil(pump, [&] { return member.number > 0; }));

    ::kill(room.Pid(), SIGTERM);
    ::kill(chat.Pid(), SIGTERM);
    // Well before the peers' own ten-second time-out.
    ASSERT_TRUE(PumpUntil(pump, [&] { return member.disconnected && chatter.disconnected; }, 3));
    EXPECT_EQ(member.refused, common::room::Reason::ServerShutdown);
}
