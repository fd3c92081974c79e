// Several room nodes behind one lobby: a room service of two workers (two loops, two ports,
// one directory). A room goes to the least-loaded node; a player whose lobby is on the other
// node gets a seat there and its client library moves to it; seats are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "common/SeatToken.h"
#include "common/Settings.h"
#include "engine/net/RoomClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"

using namespace engine::net;
using testing_support::PumpUntil;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

const std::string kVersion = "1.0.5";

class Player : public RoomListener {
public:
    Player(const std::string& address, const std::string& login) : client(Transport::CreateEnet(10000))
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

class RoomNodesTest : public ::testing::Test {
protected:
    RoomNodesTest() : server("room", {{"POMTARO_ROOM_WORKERS", "2"}, {"POMTARO_LOBBY_INTERVAL_MS", "50"}}) {}

    template <class F> bool Until(F&& done)
    {
        return PumpUntil(
            [this] {
                for (auto* p : players) p->client.Service(0);
                for (auto* r : raws) r->Pump();
            },
            done);
    }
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
    std::vector<Player*> players;
    std::vector<RawRoomPeer*> raws;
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

    // One room: a call from the member that moved reaches the others.
    ASSERT_TRUE(b.client.Call("RPCJump", common::CallTarget::All, {int16_t(2)}));
    EXPECT_TRUE(Until([&] { return !a.calls.empty() && !c.calls.empty(); }));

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
