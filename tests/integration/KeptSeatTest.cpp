// A member whose connection drops keeps its seat in the real room service for seat_ttl: the
// client library cuts its own traffic (both ways) and comes back with its seat token.
#include <gtest/gtest.h>

#include <memory>

#include "common/RoomProtocol.h"
#include "engine/net/RoomClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"

using namespace engine::net;
using common::CallTarget;
using common::ValueList;
using testing_support::PumpUntil;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

class Member : public RoomListener {
public:
    Member() : client(Transport::CreateEnet(3000, nullptr, cut))
    {
        client.AddListener(this);
        client.SetCallReceiver([this](const common::RemoteCall& c, const ValueList& a) {
            // Only what others sent: a call to all runs on its sender too.
            if (client.CurrentCallSender() != client.LocalNumber()) jumps.push_back(std::get<int16_t>(a[1]));
        });
    }
    void OnDisconnected() override { disconnected = true; }
    void OnPlayerLeft(const RoomPlayer& p) override { left.push_back(p.number); }
    void OnMasterClientSwitched(const RoomPlayer& p) override { masters.push_back(p.number); }
    void OnPlayerAway(const RoomPlayer& p) override { away.push_back(p.away ? p.number : -p.number); }
    void OnReturning() override { ++returning; }
    void OnReturned() override { ++returned; }

    std::shared_ptr<TrafficCut> cut = std::make_shared<TrafficCut>();
    RoomClient client;
    bool disconnected = false;
    int returning = 0, returned = 0;
    std::vector<int> left, masters, away;
    std::vector<int16_t> jumps;  // the reliable calls it got from others, in order
};

class KeptSeatTest : public ::testing::Test {
protected:
    // The service notices a silent peer after a second; a seat waits seatTtl seconds.
    void StartServer(const std::string& seatTtl)
    {
        server = std::make_unique<ServerProcess>(
            "room", testing_support::Environment{{"POMTARO_PEER_TIMEOUT", "1"}, {"POMTARO_SEAT_TTL", seatTtl}});
    }
    Member& Add(const std::string& login)
    {
        members.push_back(std::make_unique<Member>());
        Member& m = *members.back();
        EXPECT_TRUE(m.client.Connect(server->Address(), "pomtaro-room", "1.0.5", SignedTicket(login)));
        EXPECT_TRUE(Until([&] { return m.client.InLobby(); })) << login;
        return m;
    }
    void Pump()
    {
        for (auto& m : members) m->client.Service(0);
        for (auto& p : raw) p->Pump();
    }
    template <class F> bool Until(F&& f, double seconds = 15) { return PumpUntil([this] { Pump(); }, f, seconds); }
    // Pumps everyone for a while.
    void For(double seconds)
    {
        Until([] { return false; }, seconds);
    }
    // a creates "r", the others join.
    void Room(std::vector<Member*> who)
    {
        ASSERT_TRUE(who[0]->client.CreateRoom("r", 16, {}, {}, ""));
        ASSERT_TRUE(Until([&] { return who[0]->client.InRoom(); }));
        for (size_t i = 1; i < who.size(); ++i) {
            ASSERT_TRUE(who[i]->client.JoinRoom("r", ""));
            ASSERT_TRUE(Until([&] { return who[i]->client.InRoom(); }));
        }
        ASSERT_TRUE(Until([&] {
            for (auto* m : who)
                if (m->client.Players().size() != who.size()) return false;
            return true;
        }));
    }
    // A reliable call to all, numbered.
    // neko01 and neko02 in a room on a service keeping seats seatTtl seconds; neko01 is cut
    // off for `seconds`, until neko02 sees it away.
    std::pair<Member&, Member&> TwoThenTheFirstCutOff(const std::string& seatTtl, double seconds)
    {
        StartServer(seatTtl);
        Member& a = Add("neko01");
        Member& b = Add("neko02");
        Room({&a, &b});
        a.cut->For(seconds);
        EXPECT_TRUE(Until([&] { return b.away == std::vector<int>{1}; }));
        return {a, b};
    }
    static void Jump(Member& m, int16_t n)
    {
        ASSERT_TRUE(m.client.Call("RPCDisableShot", CallTarget::All, {int16_t(0), n, int16_t(0)}));
    }

    std::unique_ptr<ServerProcess> server;
    std::vector<std::unique_ptr<Member>> members;
    std::vector<std::unique_ptr<RawRoomPeer>> raw;
};

}  // namespace

TEST_F(KeptSeatTest, AMemberCutOffForFiveSecondsComesBackIntoItsSeatWithNothingLost)
{
    StartServer("20");
    Member& a = Add("neko01");
    Member& b = Add("neko02");
    Member& c = Add("neko03");
    Room({&a, &b, &c});
    ASSERT_EQ(a.client.MasterNumber(), 1);
    Jump(a, 1);
    Jump(b, 101);
    ASSERT_TRUE(Until([&] { return b.jumps.size() == 1 && a.jumps.size() == 1; }));

    // The master drops off for five seconds; both sides go on calling meanwhile.
    a.cut->For(5);
    Jump(a, 2);
    For(0.2);
    Jump(b, 102);
    ASSERT_TRUE(Until([&] { return b.away == std::vector<int>{1}; }));
    // The master role moved on at once, to the lowest member still there.
    ASSERT_TRUE(Until([&] { return b.client.MasterNumber() == 2 && c.client.MasterNumber() == 2; }));
    EXPECT_EQ(b.client.FindPlayer(1)->away, true);
    Jump(b, 103);
    Jump(a, 3);

    ASSERT_TRUE(Until([&] { return a.returned == 1; }, 20));
    EXPECT_EQ(a.returning, 1);
    EXPECT_EQ(a.client.LocalNumber(), 1);
    EXPECT_TRUE(a.client.InRoom());
    EXPECT_FALSE(a.disconnected);
    ASSERT_TRUE(Until([&] { return b.away == std::vector<int>{1, -1} && c.away == std::vector<int>{1, -1}; }));
    // Every reliable call went through once, in order, both ways.
    ASSERT_TRUE(Until([&] { return a.jumps.size() == 3 && b.jumps.size() == 3 && c.jumps.size() == 6; }));
    EXPECT_EQ(a.jumps, (std::vector<int16_t>{101, 102, 103}));
    EXPECT_EQ(b.jumps, (std::vector<int16_t>{1, 2, 3}));
    // Nobody saw a leave, and the master role did not come back.
    For(0.5);
    EXPECT_TRUE(b.left.empty());
    EXPECT_TRUE(c.left.empty());
    EXPECT_EQ(a.client.MasterNumber(), 2);
    EXPECT_EQ(b.masters, std::vector<int>{2});
    EXPECT_EQ(a.masters, std::vector<int>{2});  // what it missed, delivered on its return
    EXPECT_EQ(a.client.Players().size(), 3u);
    EXPECT_EQ(b.client.FindPlayer(1)->away, false);
    EXPECT_EQ(a.client.Returns(), 1);
}

TEST_F(KeptSeatTest, PastTheSeatsWindowTheMemberLeavesAndItsClientLosesTheConnection)
{
    auto [a, b] = TwoThenTheFirstCutOff("2", 6);
    EXPECT_TRUE(b.left.empty());
    ASSERT_TRUE(Until([&] { return b.left == std::vector<int>{1}; }));
    ASSERT_TRUE(Until([&] { return a.disconnected; }, 20));
    EXPECT_EQ(a.returned, 0);
    EXPECT_FALSE(a.client.InRoom());
    EXPECT_EQ(b.client.Players().size(), 1u);
}

TEST_F(KeptSeatTest, AForgedTokenOrAnotherAccountsTokenIsRefused)
{
    StartServer("20");
    raw.push_back(std::make_unique<RawRoomPeer>(server->Address(), "neko01"));
    RawRoomPeer& a = *raw.back();
    ASSERT_TRUE(Until([&] { return a.inLobby; }));
    a.CreateRoom("r");
    ASSERT_TRUE(Until([&] { return a.number == 1 && !a.seatToken.empty(); }));
    EXPECT_EQ(a.seatToken.size(), common::room::kSeatTokenText);
    a.Abandon();  // without a goodbye: the seat waits

    struct Case {
        const char* why;
        std::string login, token;
    };
    const Case cases[] = {
        {"another account shows neko01's token", "neko02", a.seatToken},
        {"a token made up", "neko01", std::string(common::room::kSeatTokenText, 'a')},
    };
    for (const Case& k : cases) {
        raw.push_back(std::make_unique<RawRoomPeer>(server->Address(), k.login));
        RawRoomPeer& p = *raw.back();
        p.GreetWithResume(k.token, 0);
        ASSERT_TRUE(Until([&] { return p.disconnected; })) << k.why;
        EXPECT_EQ(p.refused, common::room::Reason::SeatGone) << k.why;
        EXPECT_FALSE(p.resumed.has_value()) << k.why;
    }
    // The seat's own account gets it back with the same token.
    raw.push_back(std::make_unique<RawRoomPeer>(server->Address(), "neko01"));
    RawRoomPeer& back = *raw.back();
    back.GreetWithResume(a.seatToken, 4);  // it read the welcome, the lobby list, Joined and the token
    ASSERT_TRUE(Until([&] { return back.resumed.has_value() || back.disconnected; }));
    EXPECT_TRUE(back.resumed.has_value());
    EXPECT_FALSE(back.disconnected);
}

TEST_F(KeptSeatTest, AFreshLoginOfTheAccountGivesTheKeptSeatUp)
{
    auto [a, b] = TwoThenTheFirstCutOff("20", 30);
    Member& again = Add("neko01");  // the same player, logged in anew
    ASSERT_TRUE(Until([&] { return b.left == std::vector<int>{1}; }));
    EXPECT_TRUE(again.client.InLobby());
}
