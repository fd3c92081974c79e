// Several room nodes behind one lobby: a room service of two workers (two loops, two ports,
// one directory in process), and two room services over a private Redis. A room goes to the
// least-loaded node; a player whose lobby is on the other node gets a seat there and its
// client library moves to it; seats are checked; a node killed leaves the lobby by its
// lease; Redis restarted, the nodes register again and the battles go on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/SeatToken.h"
#include "common/Settings.h"
#include "server/directory/Directory.h"
#include "engine/net/RoomClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/support/RedisServer.h"

using namespace engine::net;
using testing_support::PumpUntil;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

const std::string kVersion = "1.0.5";

class Player : public RoomListener {
public:
    Player(const std::string& address, const std::string& login) : client(Transport::CreateEnet(3000))
    {
        client.AddListener(this);
        client.SetCallReceiver([this](const common::RemoteCall& c, const common::ValueList&) {
            calls.push_back(c.name);
        });
        EXPECT_TRUE(client.Connect(address, "pomtaro-room", kVersion, SignedTicket(login)));
    }
    void OnCreatedRoom() override { created = true; }
    void OnCreateRoomFailed(RoomReason r) override { failure = r; }
    void OnJoinRoomFailed(RoomReason r) override { failure = r; }
    void OnDisconnected() override { disconnected = true; }
    bool Lists(const std::string& name) const
    {
        for (const auto& r : client.RoomList())
            if (r.name == name) return true;
        return false;
    }

    RoomClient client;
    bool created = false, disconnected = false;
    std::optional<RoomReason> failure;
    std::vector<std::string> calls;
};

int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class Pumped : public ::testing::Test {
protected:
    template <class F> bool Until(F&& done, double seconds = 15)
    {
        return PumpUntil(
            [this] {
                for (auto* p : players) p->client.Service(0);
                for (auto* r : raws) r->Pump();
            },
            done, seconds);
    }
    // Pumps for a while whatever happens.
    void Wait(double seconds)
    {
        Until([] { return false; }, seconds);
    }
    // Everyone in the room has everyone, and a call from the first reaches the others.
    void PlayTogether(std::vector<Player*> who)
    {
        ASSERT_TRUE(Until([&] {
            for (auto* p : who)
                if (p->client.Players().size() != who.size()) return false;
            return true;
        }));
        for (auto* p : who) p->calls.clear();
        ASSERT_TRUE(who[0]->client.Call("RPCJump", common::CallTarget::All, {int16_t(who[0]->client.LocalNumber())}));
        EXPECT_TRUE(Until([&] {
            for (size_t i = 1; i < who.size(); ++i)
                if (who[i]->calls.empty()) return false;
            return true;
        }));
    }

    std::vector<Player*> players;
    std::vector<RawRoomPeer*> raws;
};

class RoomNodesTest : public Pumped {
protected:
    RoomNodesTest() : server("room", {{"POMTARO_ROOM_WORKERS", "2"}, {"POMTARO_LOBBY_INTERVAL_MS", "50"}}) {}

    // The other node's address, as a seat for a new room names it. The probe stays in the
    // first node's lobby, so that the other stays the less loaded.
    std::string OtherNode()
    {
        probe = std::make_unique<RawRoomPeer>(server.Address(), "probe01", common::PropertyMap{}, kVersion);
        raws.push_back(probe.get());
        EXPECT_TRUE(Until([&] { return probe->inLobby; }));
        probe->CreateRoom("probe");
        EXPECT_TRUE(Until([&] { return probe->seat.has_value(); }));
        return probe->seat ? probe->seat->address : "";
    }

    ServerProcess server;
    std::unique_ptr<RawRoomPeer> probe;
};

}  // namespace

TEST_F(RoomNodesTest, ARoomOnOneNodeIsFoundAndJoinedFromTheLobbyOfEither)
{
    const std::string other = OtherNode();
    ASSERT_FALSE(other.empty());
    EXPECT_NE(other, server.Address()) << "the less loaded node gets the room";

    Player a(server.Address(), "neko01"), b(server.Address(), "neko02"), c(other, "neko03");
    players = {&a, &b, &c};
    ASSERT_TRUE(Until([&] { return a.client.InLobby() && b.client.InLobby() && c.client.InLobby(); }));

    // Created from the first node's lobby, placed on the other: the client follows its seat.
    ASSERT_TRUE(a.client.CreateRoom("den", 16, {{"c", int32_t(3)}}, {"c"}, ""));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); })) << (a.failure ? int(*a.failure) : -1);
    EXPECT_TRUE(a.created);
    EXPECT_EQ(a.client.LocalNumber(), 1);

    // Both lobbies list it, whichever node holds it.
    ASSERT_TRUE(Until([&] { return b.Lists("den") && c.Lists("den"); }));

    // Joined from the first node's lobby (a seat on the other) and from the other's own.
    ASSERT_TRUE(b.client.JoinRoom("den", ""));
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }));
    ASSERT_TRUE(c.client.JoinRoom("den", ""));
    ASSERT_TRUE(Until([&] { return c.client.InRoom(); }));
    ASSERT_TRUE(Until([&] {
        return a.client.Players().size() == 3 && b.client.Players().size() == 3 && c.client.Players().size() == 3;
    }));
    EXPECT_EQ(b.client.LocalNumber(), 2);
    EXPECT_EQ(c.client.LocalNumber(), 3);

    EXPECT_EQ(a.client.ServerAddress(), other);
    EXPECT_EQ(b.client.ServerAddress(), other);
    // One room: a call from the member that moved reaches the others.
    PlayTogether({&b, &a, &c});

    // Leaving, the room's node serves the lobby: the whole list across both nodes.
    ASSERT_TRUE(b.client.LeaveRoom());
    ASSERT_TRUE(Until([&] { return b.client.InLobby() && b.Lists("den"); }));
    EXPECT_FALSE(a.disconnected || b.disconnected || c.disconnected);
}

TEST_F(RoomNodesTest, AForgedExpiredOrSomeoneElsesSeatIsRefused)
{
    const std::string other = OtherNode();
    ASSERT_FALSE(other.empty());
    Player owner(server.Address(), "neko01");
    players = {&owner};
    ASSERT_TRUE(Until([&] { return owner.client.InLobby(); }));
    ASSERT_TRUE(owner.client.CreateRoom("den", 16, {}, {}, ""));
    ASSERT_TRUE(Until([&] { return owner.client.InRoom(); }));

    const std::string secret = common::Settings().Get(common::setting::ticket_secret);
    auto seat = [&](const std::string& account, const std::string& room, int64_t expiry, const std::string& key) {
        return common::SignSeat({account, kVersion, room, 0, expiry}, key);
    };
    const int64_t soon = UnixNow() + common::kSeatSeconds;
    struct Case {
        const char* what;
        std::string token;
        bool holds;
    } cases[] = {
        {"garbage", "1:99999999999:abcdef", false},
        {"signed with another secret", seat("neko02", "den", soon, "not-the-secret"), false},
        {"for another account", seat("neko09", "den", soon, secret), false},
        {"for another room", seat("neko02", "hall", soon, secret), false},
        {"expired", seat("neko02", "den", UnixNow() - 1, secret), false},
        {"its own", seat("neko02", "den", soon, secret), true},
    };
    for (const Case& k : cases) {
        RawRoomPeer peer(other, "neko02", {}, kVersion);
        raws = {probe.get(), &peer};
        ASSERT_TRUE(Until([&] { return peer.inLobby; })) << k.what;
        peer.Send(common::room::Encode(common::room::TakeSeat{k.token}));
        peer.JoinRoom("den");
        ASSERT_TRUE(Until([&] { return peer.joinFailed.has_value() || peer.number > 0; })) << k.what;
        if (k.holds) EXPECT_GT(peer.number, 0) << k.what;
        else EXPECT_EQ(peer.joinFailed, common::room::Reason::BadTicket) << k.what;
        peer.Disconnect();
        raws = {probe.get()};
    }
}

namespace {

// Two room services, each its own process, over one Redis.
class RoomFleetTest : public Pumped {
protected:
    RoomFleetTest()
    {
        for (int i = 0; i < 2; ++i)
            nodes.push_back(std::make_unique<ServerProcess>(
                "room", testing_support::Environment{{"POMTARO_DIRECTORY_URL", redis.Url()},
                                                     {"POMTARO_LOBBY_INTERVAL_MS", "50"}}));
    }
    std::string Address(int node) const { return nodes[node]->Address(); }
    // A creates the room from its own lobby, B joins it from its lobby; both end up on one node.
    void Meet(Player& a, Player& b, const std::string& room)
    {
        ASSERT_TRUE(Until([&] { return a.client.InLobby() && b.client.InLobby(); }));
        ASSERT_TRUE(a.client.CreateRoom(room, 16, {}, {}, ""));
        ASSERT_TRUE(Until([&] { return a.client.InRoom(); })) << room << " " << int(a.failure.value_or(RoomReason::None));
        ASSERT_TRUE(Until([&] { return b.Lists(room); })) << "the other node's lobby lists it";
        ASSERT_TRUE(b.client.JoinRoom(room, ""));
        ASSERT_TRUE(Until([&] { return b.client.InRoom(); }));
        EXPECT_EQ(a.client.ServerAddress(), b.client.ServerAddress());
        PlayTogether({&a, &b});
    }

    testing_support::RedisServer redis;
    std::vector<std::unique_ptr<ServerProcess>> nodes;
};

}  // namespace

TEST_F(RoomFleetTest, APlayerOnOneNodesLobbyJoinsARoomCreatedFromTheOthers)
{
    Player a(Address(0), "neko01"), b(Address(1), "neko02");
    players = {&a, &b};
    Meet(a, b, "den");
    ASSERT_TRUE(b.client.LeaveRoom());
    ASSERT_TRUE(Until([&] { return b.client.InLobby() && b.Lists("den"); }));
}

TEST_F(RoomFleetTest, AKilledNodesRoomsLeaveEveryLobbyByItsLeaseAndTheOtherNodesBattlesGoOn)
{
    // Each pair in a room of its own node: both nodes equally loaded, each keeps its own.
    Player a(Address(0), "neko01"), b(Address(0), "neko02"), c(Address(1), "neko03"), d(Address(1), "neko04");
    players = {&a, &b, &c, &d};
    ASSERT_TRUE(Until([&] { return a.client.InLobby() && b.client.InLobby() && c.client.InLobby() && d.client.InLobby(); }));
    Wait(server::directory::kRenewSeconds + 0.5);  // the nodes' figures have gone round
    Meet(a, b, "den");
    Meet(c, d, "hall");
    ASSERT_NE(a.client.ServerAddress(), c.client.ServerAddress()) << "one room on each node";
    const int killed = a.client.ServerAddress() == Address(0) ? 0 : 1;
    Player watcher(Address(1 - killed), "neko05");
    players.push_back(&watcher);
    ASSERT_TRUE(Until([&] { return watcher.Lists("den") && watcher.Lists("hall"); }));

    const auto start = std::chrono::steady_clock::now();
    nodes[killed]->Kill();
    ASSERT_TRUE(Until([&] { return !watcher.Lists("den"); }, 20));
    const double gone = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(gone, server::directory::kLeaseSeconds + server::directory::kRenewSeconds + 1);
    EXPECT_TRUE(watcher.Lists("hall"));
    ASSERT_TRUE(Until([&] { return a.disconnected && b.disconnected; }, 20)) << "its players lose their room";
    EXPECT_FALSE(c.disconnected || d.disconnected || watcher.disconnected);
    PlayTogether({&c, &d});
}

TEST_F(RoomFleetTest, RedisRestartedTheNodesRegisterAgainAndNoBattleStops)
{
    Player a(Address(0), "neko01"), b(Address(1), "neko02");
    players = {&a, &b};
    Meet(a, b, "den");

    redis.Kill();
    Wait(1);
    PlayTogether({&a, &b});  // the relay needs no Redis
    redis.Start();
    // Both nodes are in Redis again within a lease, the room's with its room.
    auto ask = [&](const std::vector<std::string>& command) {
        std::vector<std::string> args{"redis-cli", "-u", redis.Url()};
        args.insert(args.end(), command.begin(), command.end());
        return testing_support::RunProcess(args).out;
    };
    const std::string roomNode = "room:" + a.client.ServerAddress();
    EXPECT_TRUE(Until([&] {
        return ask({"ZCARD", "pomtaro:dir:nodes"}) == "2\n" && ask({"HLEN", "pomtaro:dir:rooms:" + roomNode}) == "1\n";
    }, server::directory::kLeaseSeconds + 1));
    // The lobby channel carries changes again: a room made on one node is listed on the other.
    Player c(Address(0), "neko03"), d(Address(1), "neko04");
    players = {&a, &b, &c, &d};
    ASSERT_TRUE(Until([&] { return c.client.InLobby() && d.client.InLobby() && d.Lists("den"); }));
    ASSERT_TRUE(c.client.CreateRoom("after", 16, {}, {}, ""));
    ASSERT_TRUE(Until([&] { return c.client.InRoom() && d.Lists("after"); }));
    players = {&a, &b};
    PlayTogether({&b, &a});
    EXPECT_FALSE(a.disconnected || b.disconnected);
}

TEST_F(RoomFleetTest, StatusListsEveryNodeWithItsUsersAndRoomsAndDropsADeadOne)
{
    ServerProcess chat("chat", {{"POMTARO_DIRECTORY_URL", redis.Url()}});
    auto status = [&](int expectedExit = 0) {
        auto run = testing_support::RunProcess(
            {testing_support::BuiltProgram("tools/pomtaro-admin"), "--directory", redis.Url(), "status"});
        EXPECT_EQ(run.exitCode, expectedExit) << run.err;
        return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
    };
    auto node = [](const nlohmann::json& s, const std::string& address) {
        for (const auto& n : s["nodes"])
            if (n["address"] == address) return n;
        return nlohmann::json();
    };

    Player a(Address(0), "neko01"), b(Address(1), "neko02");
    players = {&a, &b};
    Meet(a, b, "den");
    const std::string roomNode = a.client.ServerAddress();
    nlohmann::json s;
    ASSERT_TRUE(Until([&] {
        s = status();
        const auto n = node(s, roomNode);
        return s["nodes"].size() == 3 && !n.is_null() && n["rooms"] == 1 && n["ccu"] == 2;
    }, 10)) << s.dump();
    for (int i = 0; i < 2; ++i) {
        const auto n = node(s, Address(i));
        EXPECT_EQ(n["service"], "room");
        EXPECT_EQ(n["id"], "room:" + Address(i));
        EXPECT_EQ(n["version"], common::Settings().Get(common::setting::app_version));
    }
    EXPECT_EQ(node(s, chat.Address())["service"], "chat");

    nodes[0]->Kill();
    ASSERT_TRUE(Until([&] { return status()["nodes"].size() == 2; }, server::directory::kLeaseSeconds + 2));
    EXPECT_TRUE(node(status(), Address(0)).is_null());

    // Without a directory there is nothing to read: a clear refusal.
    auto run = testing_support::RunProcess({testing_support::BuiltProgram("tools/pomtaro-admin"), "status"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--directory"), std::string::npos);
}

TEST_F(RoomFleetTest, AJoinRefusedOnTheSeatsNodeLeavesThePlayerInALobbyConnected)
{
    Player a(Address(0), "neko01");
    players = {&a};
    ASSERT_TRUE(Until([&] { return a.client.InLobby(); }));
    ASSERT_TRUE(a.client.CreateRoom("solo", 1, {}, {}, ""));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
    // From the node that does not hold it: a seat there, then the room's own refusal.
    const std::string elsewhere = a.client.ServerAddress() == Address(0) ? Address(1) : Address(0);
    Player b(elsewhere, "neko02");
    players = {&a, &b};
    ASSERT_TRUE(Until([&] { return b.Lists("solo"); }));
    ASSERT_TRUE(b.client.JoinRoom("solo", ""));
    ASSERT_TRUE(Until([&] { return b.failure.has_value(); }));
    EXPECT_EQ(*b.failure, RoomReason::Full);
    Wait(0.5);
    EXPECT_FALSE(b.disconnected);
    EXPECT_TRUE(b.client.InLobby());
    EXPECT_EQ(b.client.GetState(), RoomClient::State::Connected);
    // ... and it may go on: a room of its own.
    ASSERT_TRUE(b.client.CreateRoom("duo", 2, {}, {}, ""));
    EXPECT_TRUE(Until([&] { return b.client.InRoom(); }));
}
