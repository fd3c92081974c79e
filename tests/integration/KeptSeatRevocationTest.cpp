// A ban or a logout while a member is away gives its kept seat up at once: the others see
// it leave now, not when the seat's window runs out, and the seat's token opens nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/net/RoomClient.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace engine::net;
using namespace testing_support;
using webapi_test::Post;
using webapi_test::RawLogin;
using webapi_test::RawTicket;

namespace {

class Member : public RoomListener {
public:
    Member() : client(Transport::CreateEnet(3000, nullptr, cut)) { client.AddListener(this); }
    void OnDisconnected() override { disconnected = true; }
    void OnPlayerLeft(const RoomPlayer& p) override { left.push_back(p.number); }
    void OnPlayerAway(const RoomPlayer& p) override { away.push_back(p.away ? p.number : -p.number); }
    void OnMasterClientSwitched(const RoomPlayer& p) override { masters.push_back(p.number); }
    void OnReturned() override { ++returned; }

    std::shared_ptr<TrafficCut> cut = std::make_shared<TrafficCut>();
    RoomClient client;
    bool disconnected = false;
    int returned = 0;
    std::vector<int> left, away, masters;
};

class KeptSeatRevocation : public ::testing::Test {
protected:
    // Seats wait a minute: a leave seen within seconds is the revocation's doing.
    KeptSeatRevocation() : servers({}, {{"POMTARO_PEER_TIMEOUT", "1"}, {"POMTARO_SEAT_TTL", "60"}}) {}

    Member& Add(const std::string& login)
    {
        cookies[login] = RawLogin(*servers.web, login, "pw-" + login);
        members.push_back(std::make_unique<Member>());
        Member& m = *members.back();
        EXPECT_TRUE(m.client.Connect(servers.room->Address(), "pomtaro-room", "1.0.5", RawTicket(*servers.web, cookies[login])));
        EXPECT_TRUE(Until([&] { return m.client.InLobby(); })) << login;
        return m;
    }
    void Pump()
    {
        for (auto& m : members) m->client.Service(0);
    }
    template <class F> bool Until(F&& f, double seconds = 15) { return PumpUntil([this] { Pump(); }, f, seconds); }

    // The master (a, number 1) and b in a room; a is cut off until b sees it away.
    void TwoThenTheMasterAway(Member& a, Member& b)
    {
        ASSERT_TRUE(a.client.CreateRoom("r", 16, {}, {}, ""));
        ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
        ASSERT_TRUE(b.client.JoinRoom("r", ""));
        ASSERT_TRUE(Until([&] { return b.client.Players().size() == 2; }));
        a.cut->For(30);
        ASSERT_TRUE(Until([&] { return b.away == std::vector<int>{1}; }));
        ASSERT_TRUE(Until([&] { return b.client.MasterNumber() == 2; }));
    }

    GameServers servers;
    std::map<std::string, std::string> cookies;
    std::vector<std::unique_ptr<Member>> members;
};

}  // namespace

TEST_F(KeptSeatRevocation, ABanOrALogoutDuringTheDropGivesTheSeatUpAtOnce)
{
    struct Case {
        const char* why;
        std::string away, other;
        std::function<void(const std::string& login)> revoke;
    };
    const Case cases[] = {
        {"a logout", "neko31", "neko32",
         [this](const std::string& login) {
             ASSERT_EQ(Post(servers.web->Port(), "/Pomtaro/logout.php", webapi_test::kKeyField, cookies[login]).body, "ok");
         }},
        {"a ban", "bad31", "neko33",
         [this](const std::string& login) {
             ASSERT_EQ(servers.web->Admin({"ban", login, "2099-01-01 00:00:00"}), 0);
         }},
    };
    for (const Case& k : cases) {
        Member& a = Add(k.away);
        Member& b = Add(k.other);
        TwoThenTheMasterAway(a, b);
        k.revoke(k.away);
        // Well inside the seat's minute.
        ASSERT_TRUE(Until([&] { return b.left == std::vector<int>{1}; }, 20)) << k.why;
        EXPECT_EQ(b.client.Players().size(), 1u) << k.why;
        // The master role passed when it went away, and stays.
        EXPECT_EQ(b.masters, std::vector<int>{2}) << k.why;
        EXPECT_EQ(b.client.MasterNumber(), 2) << k.why;
        // Its client, back on the network, finds no seat: the usual lost connection.
        a.cut->For(0);
        ASSERT_TRUE(Until([&] { return a.disconnected; }, 20)) << k.why;
        EXPECT_EQ(a.returned, 0) << k.why;
        EXPECT_FALSE(a.client.InRoom()) << k.why;
        b.client.Disconnect();
        members.clear();
    }
}
