// The real room service with several client-library instances on one thread.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <tuple>

#include "common/RoomProtocol.h"
#include "engine/net/RoomClient.h"
#include "tests/integration/DatagramFlood.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"
#include "tools/pomtaro-flood/ProcessUsage.h"

using namespace engine::net;
using common::CallTarget;
using common::PropertyMap;
using common::ValueList;
using testing_support::PumpUntil;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

const std::string kVersion = "1.0.5";

// One delivered call, copied out of the receiver callback so that a test can still inspect it
// after that callback has returned.
struct Received {
    std::string method;
    int16_t sender;
    ValueList args;
};

class Member : public RoomListener {
public:
    Member() : client(Transport::CreateEnet(10000))
    {
        client.AddListener(this);
        client.SetCallReceiver([this](const common::RemoteCall& c, const ValueList& a) {
            calls.push_back({c.name, client.CurrentCallSender(), a});
        });
    }
    void OnJoinedLobby() override { ++lobbyJoins; }
    void OnRoomListUpdate() override { ++listUpdates; }
    void OnFailedToConnect(RoomReason r) override { connectFailure = r; }
    void OnMaxCcuReached() override { maxCcu = true; }
    void OnDisconnected() override { disconnected = true; }
    void OnCreatedRoom() override { created = true; }
    void OnJoinedRoom() override { ++joins; }
    void OnCreateRoomFailed(RoomReason r) override { createFailure = r; }
    void OnJoinRoomFailed(RoomReason r) override { joinFailure = r; }
    void OnPlayerEntered(const RoomPlayer& p) override { entered.push_back(p.number); }
    void OnPlayerLeft(const RoomPlayer& p) override { left.push_back(p.number); }
    void OnMasterClientSwitched(const RoomPlayer& p) override { masters.push_back(p.number); }
    void OnRoomPropertiesChanged(const PropertyMap& p) override { roomChanges.push_back(p); }
    void OnPlayerPropertiesChanged(const RoomPlayer& p, const PropertyMap&) override { playerChanges.push_back(p.number); }

    // Gives null when the room is not listed. The pointer goes into the client's own list, which
    // an update may change, so use it before pumping again.
    const RoomListing* Listed(const std::string& name) const
    {
        for (auto& r : client.RoomList())
            if (r.name == name) return &r;
        return nullptr;
    }

    RoomClient client;
    bool silent = false;  // stops pumping: the peer goes quiet
    int lobbyJoins = 0, listUpdates = 0, joins = 0;
    bool created = false, maxCcu = false, disconnected = false;
    // Empty means no such failure so far. A test that expects a second failure of the same kind
    // must reset the field first, or its wait ends at once on the old reason.
    std::optional<RoomReason> connectFailure, createFailure, joinFailure;
    // Player numbers in the order the callbacks came, so a test can check both who and how often.
    std::vector<int> entered, left, masters, playerChanges;
    std::vector<PropertyMap> roomChanges;
    std::vector<Received> calls;
};

class RoomServiceTest : public ::testing::Test {
protected:
    // Lobby changes go out quickly here unless a test wants the service's own interval.
    void StartServer(std::map<std::string, std::string> env = {})
    {
        // emplace leaves an existing key alone, so an interval passed in by a test wins over the
        // 50 ms given here.
        env.emplace("POMTARO_LOBBY_INTERVAL_MS", "50");
        server = std::make_unique<ServerProcess>("room", env);
    }

    Member& Add(const std::string& login, const std::string& version = kVersion, const std::string& appId = "pomtaro-room",
                const std::string& ticket = "")
    {
        members.push_back(std::make_unique<Member>());
        Member& m = *members.back();
        EXPECT_TRUE(m.client.Connect(server->Address(), appId, version, ticket.empty() ? SignedTicket(login) : ticket));
        return m;
    }
    Member& Connected(const std::string& login, const std::string& version = kVersion)
    {
        Member& m = Add(login, version);
        EXPECT_TRUE(Until([&] { return m.client.InLobby(); })) << login;
        return m;
    }
    void Pump()
    {
        for (auto& m : members)
            if (!m->silent) m->client.Service(0);
    }
    template <class F> bool Until(F&& f) { return PumpUntil([this] { Pump(); }, f); }
    // Asks to join the room "vault"; whether the member got in.
    bool JoinVault(Member& m, const std::string& password)
    {
        m.joinFailure.reset();
        EXPECT_TRUE(m.client.JoinRoom("vault", password));
        EXPECT_TRUE(Until([&] { return m.joinFailure.has_value() || m.client.InRoom(); }));
        return m.client.InRoom();
    }

    // a creates, the others join, in order.
    void Room(const std::string& name, std::vector<Member*> who, int capacity = 16)
    {
        // A failed ASSERT in this helper leaves only the helper. The calling test continues unless
        // it checks for failures itself.
        ASSERT_TRUE(who[0]->client.CreateRoom(name, capacity, {}, {}, ""));
        ASSERT_TRUE(Until([&] { return who[0]->client.InRoom(); }));
        // Each join is finished before the next begins, so numbers follow the order of `who`: the
        // creator is 1, the next 2, and so on.
        for (size_t i = 1; i < who.size(); ++i) {
            ASSERT_TRUE(who[i]->client.JoinRoom(name, ""));
            ASSERT_TRUE(Until([&] { return who[i]->client.InRoom(); }));
        }
        // Everyone has seen everyone.
        ASSERT_TRUE(Until([&] {
            // A joiner knows it is in before the earlier members have heard of it. With three
            // members, each must count three players, itself included, before a test may rely on
            // the callbacks being in.
            for (auto* m : who)
                if (m->client.Players().size() != who.size()) return false;
            return true;
        }));
    }

    // neko01, neko02 and neko03 in room "r", created by the first.
    std::tuple<Member&, Member&, Member&> ThreeInRoom()
    {
        // Tests rely on the join order: these three become numbers 1, 2 and 3, with number 1 as
        // master client.
        Member& a = Connected("neko01");
        Member& b = Connected("neko02");
        Member& c = Connected("neko03");
        Room("r", {&a, &b, &c});
        return {a, b, c};
    }

    // neko01 and neko02 in room "r", then neko03 speaking the protocol by hand, as number 3.
    struct TwoAndRaw {
        Member& a;
        Member& b;
        std::unique_ptr<RawRoomPeer> raw;
    };
    TwoAndRaw TwoAndARawPeer()
    {
        Member& a = Connected("neko01");
        Member& b = Connected("neko02");
        Room("r", {&a, &b});
        // This peer does not go through RoomClient, so calls that a client would refuse to send
        // can reach the service.
        auto raw = std::make_unique<RawRoomPeer>(server->Address(), "neko03");
        // The raw peer is no Member, so Pump alone would leave its connection standing still.
        auto pumpAll = [&] { Pump(); raw->Pump(); };
        EXPECT_TRUE(PumpUntil(pumpAll, [&] { return raw->inLobby; }));
        raw->JoinRoom("r");
        // The first member has seen two arrivals (2 and 3), the second only one (3). Waiting for
        // both leaves the room settled before a test starts counting calls.
        EXPECT_TRUE(PumpUntil(pumpAll, [&] { return raw->number == 3 && a.entered.size() == 2 && b.entered.size() == 1; }));
        return {a, b, std::move(raw)};
    }

    // Declared before the members, so it is destroyed after them: the clients go first, then the
    // service process.
    std::unique_ptr<ServerProcess> server;
    std::vector<std::unique_ptr<Member>> members;
};

}  // namespace

// One pass through a room's life: listed, refused for each reason, joined, filled, hidden from
// another version and finally emptied.
TEST_F(RoomServiceTest, LobbyListCreateAndJoin)
{
    StartServer();
    Member& a = Connected("neko01");
    Member& b = Connected("neko02");
    EXPECT_EQ(a.client.LocalPlayerName(), "neko01") << "the service names a player by its ticket";
    EXPECT_TRUE(b.client.RoomList().empty());

    // "p" is given a value here on purpose. The password argument decides what the room holds
    // under that key, so this text must not come back.
    PropertyMap props{{"p", std::string("ignored")}, {"r", int32_t(-1)}, {"c", int32_t(3)}, {"x", int32_t(7)}};
    ASSERT_TRUE(a.client.CreateRoom("locked", 16, props, {"p", "r", "c"}, "pw"));
    // The creator's own callbacks and the listing at another client travel separately, so the wait
    // covers all three.
    ASSERT_TRUE(Until([&] { return a.created && a.joins == 1 && b.Listed("locked"); }));
    const RoomListing* listed = b.Listed("locked");
    EXPECT_EQ(listed->members, 1);
    EXPECT_EQ(listed->capacity, 16);
    EXPECT_EQ(std::get<std::string>(listed->properties.at("p")), common::room::kPasswordMarker);
    EXPECT_EQ(std::get<int32_t>(listed->properties.at("c")), 3);
    EXPECT_FALSE(listed->properties.count("x")) << "only the lobby-visible keys are listed";
    EXPECT_EQ(std::get<std::string>(a.client.RoomProperties().at("p")), common::room::kPasswordMarker)
        << "the room's own property holds the marker, never the password";

    // Refusals, each with its own reason.
    ASSERT_TRUE(b.client.JoinRoom("locked", "wrong"));
    ASSERT_TRUE(Until([&] { return b.joinFailure.has_value(); }));
    EXPECT_EQ(*b.joinFailure, RoomReason::WrongPassword);
    // Without the reset the next wait would be satisfied by WrongPassword and the NotFound answer
    // would never be looked at.
    b.joinFailure.reset();
    ASSERT_TRUE(b.client.JoinRoom("nosuch", ""));
    ASSERT_TRUE(Until([&] { return b.joinFailure.has_value(); }));
    EXPECT_EQ(*b.joinFailure, RoomReason::NotFound);
    ASSERT_TRUE(b.client.CreateRoom("locked", 16, {}, {}, ""));
    ASSERT_TRUE(Until([&] { return b.createFailure.has_value(); }));
    EXPECT_EQ(*b.createFailure, RoomReason::NameTaken);

    b.joinFailure.reset();
    ASSERT_TRUE(b.client.JoinRoom("locked", "pw"));
    ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.entered.size() == 1; }));
    // The refused joins before this one used up no number.
    EXPECT_EQ(b.client.LocalNumber(), 2);
    EXPECT_EQ(a.entered[0], 2);

    // A full room.
    Member& c = Connected("neko03");
    Member& d = Connected("neko04");
    ASSERT_TRUE(c.client.CreateRoom("pair", 2, {}, {}, ""));
    ASSERT_TRUE(Until([&] { return c.client.InRoom() && d.Listed("pair"); }));
    // Connected while the room still has one member, so that the count of 2 below can reach it as
    // a change to a room it may already list.
    Member& e = Connected("neko05");
    ASSERT_TRUE(d.client.JoinRoom("pair", ""));
    ASSERT_TRUE(Until([&] { return d.client.InRoom(); }));
    // A full room stays in the list, showing 2 of 2.
    ASSERT_TRUE(Until([&] { auto* l = e.Listed("pair"); return l && l->members == 2; }));
    ASSERT_TRUE(e.client.JoinRoom("pair", ""));
    ASSERT_TRUE(Until([&] { return e.joinFailure.has_value(); }));
    EXPECT_EQ(*e.joinFailure, RoomReason::Full);

    // Another version never sees these rooms.
    Member& other = Connected("neko06", "9.9.9");
    EXPECT_TRUE(other.client.RoomList().empty());
    // The room exists, yet the answer is NotFound rather than a reason of its own, so a client of
    // another version learns nothing about it.
    ASSERT_TRUE(other.client.JoinRoom("pair", ""));
    ASSERT_TRUE(Until([&] { return other.joinFailure.has_value(); }));
    EXPECT_EQ(*other.joinFailure, RoomReason::NotFound);

    // Leaving returns to the lobby; the empty room disappears from the list.
    ASSERT_TRUE(c.client.LeaveRoom());
    ASSERT_TRUE(d.client.LeaveRoom());
    // The first lobby join came with the connect, the second with leaving the room.
    ASSERT_TRUE(Until([&] { return d.client.InLobby() && c.lobbyJoins == 2 && !e.Listed("pair"); }));
}

TEST_F(RoomServiceTest, ConnectRefusals)
{
    // The two refused members below must not use up these two places: neko03 and neko04 still get
    // in after them.
    StartServer({{"POMTARO_MAX_CCU", "2"}});
    Member& badApp = Add("neko01", kVersion, "other-app");
    // This ticket is passed as written instead of being signed by the helper, which is what gets
    // it refused.
    Member& badTicket = Add("neko02", kVersion, "pomtaro-room", "neko02:1:99999999999:00");
    ASSERT_TRUE(Until([&] { return badApp.connectFailure && badTicket.connectFailure; }));
    EXPECT_EQ(*badApp.connectFailure, RoomReason::WrongApplication);
    EXPECT_EQ(*badTicket.connectFailure, RoomReason::BadTicket);
    EXPECT_FALSE(badApp.disconnected) << "a refused connect is not a lost connection";

    // Both waits finish before the fifth account connects, so the places are certainly taken when
    // it asks.
    Connected("neko03");
    Connected("neko04");
    Member& third = Add("neko05");
    // A full service is reported through its own callback, not as a connect failure reason.
    ASSERT_TRUE(Until([&] { return third.maxCcu; }));
    EXPECT_FALSE(third.client.IsConnected());
}

TEST_F(RoomServiceTest, NumbersAreNeverReusedAndMasterPassesToLowest)
{
    StartServer();
    auto [a, b, c] = ThreeInRoom();
    EXPECT_TRUE(a.client.IsMasterClient());
    EXPECT_EQ(c.client.LocalNumber(), 3);

    ASSERT_TRUE(a.client.LeaveRoom());
    // Both remaining members must have heard of the new master. The checks below then read the
    // departure without waiting for it, so it has to be reported no later than the switch.
    ASSERT_TRUE(Until([&] { return !b.masters.empty() && !c.masters.empty(); }));
    EXPECT_EQ(b.left, std::vector<int>{1});
    EXPECT_EQ(b.masters, std::vector<int>{2});
    EXPECT_TRUE(b.client.IsMasterClient());
    EXPECT_EQ(c.client.MasterNumber(), 2);

    ASSERT_TRUE(Until([&] { return a.client.InLobby(); }));
    ASSERT_TRUE(a.client.JoinRoom("r", ""));
    ASSERT_TRUE(Until([&] { return a.client.InRoom() && c.entered.size() == 1; }));
    // Numbers 1, 2 and 3 have been given out, so the returning player becomes 4 although 1 is
    // free.
    EXPECT_EQ(a.client.LocalNumber(), 4) << "numbers are never reused in a room";
    EXPECT_EQ(c.entered.back(), 4);

    // Dropping the connection has to pass the master on just as leaving the room does.
    b.client.Disconnect();
    // The third member has seen both switches, to 2 and then to 3. The first one was out of the
    // room for the earlier switch and sees only this one.
    ASSERT_TRUE(Until([&] { return c.masters.size() == 2 && a.masters.size() == 1; }));
    EXPECT_EQ(c.masters.back(), 3) << "the lowest remaining number";
    EXPECT_TRUE(c.client.IsMasterClient());
}

TEST_F(RoomServiceTest, TargetsStampsAndProperties)
{
    StartServer();
    auto [a, b, c] = ThreeInRoom();

    // All: runs at once on the sender, then everywhere else, stamped with the sender.
    ASSERT_TRUE(b.client.Call("RPCJump", CallTarget::All, {int16_t(2)}));
    // Nothing has been pumped since the call, so this entry can only come from the sender running
    // it locally.
    ASSERT_EQ(b.calls.size(), 1u) << "runs inside the sending call";
    EXPECT_EQ(b.calls[0].sender, 2);
    // Others.
    ASSERT_TRUE(b.client.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(2), int64_t(12345)}));
    // Master client, from a member that is not the master.
    ASSERT_TRUE(c.client.Call("RPCSpawnRequest", CallTarget::MasterClient, {int16_t(4), int64_t(99)}));
    // One member, from the master.
    ASSERT_TRUE(a.client.Call("RPCSyncItemBox", CallTarget::Player,
                              {std::vector<int16_t>{1, 2}, std::vector<int16_t>{0, 1}}, 3));
    // Three each: the jump and the transform reach both, the spawn request only the master client,
    // the item box only number 3.
    ASSERT_TRUE(Until([&] { return a.calls.size() == 3 && c.calls.size() == 3; }));
    auto names = [](const Member& m) {
        std::vector<std::string> out;
        for (auto& r : m.calls) out.push_back(r.method + "/" + std::to_string(r.sender));
        std::sort(out.begin(), out.end());  // senders differ, so arrival order may too
        return out;
    };
    EXPECT_EQ(names(a), (std::vector<std::string>{"RPCJump/2", "RPCSpawnRequest/3", "RPCUpdateTransform/2"}));
    EXPECT_EQ(names(c), (std::vector<std::string>{"RPCJump/2", "RPCSyncItemBox/1", "RPCUpdateTransform/2"}));
    // The sender has its own jump and nothing more: Others leaves it out, and the remaining two
    // calls were aimed elsewhere.
    EXPECT_EQ(names(b), (std::vector<std::string>{"RPCJump/2"}));
    for (auto& r : a.calls) {
        if (r.method == "RPCUpdateTransform") {
            EXPECT_EQ(std::get<int64_t>(r.args[1]), 12345);
        }
    }

    // The table refuses before sending: a player message about someone else, a master-only
    // call from a non-master, wrong argument types, a target the call does not allow.
    EXPECT_FALSE(b.client.Call("RPCJump", CallTarget::All, {int16_t(1)}));
    // The caller is number 2 and the master client is number 1.
    EXPECT_FALSE(b.client.Call("RPCExecKickOut", CallTarget::All, {int16_t(3)}));
    // The number is right but the type is not: 2 as a 32-bit value is refused where the 16-bit one
    // above was accepted.
    EXPECT_FALSE(b.client.Call("RPCJump", CallTarget::All, {int32_t(2)}));
    EXPECT_FALSE(b.client.Call("RPCJump", CallTarget::Others, {int16_t(2)}));
    EXPECT_FALSE(b.client.Call("NoSuchCall", CallTarget::All, {}));

    // Properties are pushed to the whole room.
    b.client.SetLocalPlayerProperties({{"n", std::string("しろ")}, {"r", int16_t(1500)}, {"l", std::string("neko01")}});
    ASSERT_TRUE(Until([&] { return a.playerChanges.size() == 1 && c.playerChanges.size() == 1; }));
    EXPECT_EQ(std::get<int16_t>(a.client.FindPlayer(2)->properties.at("r")), 1500);
    EXPECT_EQ(std::get<std::string>(a.client.FindPlayer(2)->properties.at("l")), "neko02")
        << "the login ID others see is the ticket's";
    // The call succeeds although one key will not take effect: "x" is applied and "p" is left out,
    // without an error for the whole set.
    ASSERT_TRUE(a.client.SetRoomProperties({{"x", int32_t(5)}, {"p", std::string("leak")}}));
    ASSERT_TRUE(Until([&] { return b.roomChanges.size() == 1 && c.roomChanges.size() == 1; }));
    EXPECT_EQ(std::get<int32_t>(c.client.RoomProperties().at("x")), 5);
    EXPECT_FALSE(c.client.RoomProperties().count("p")) << "the lock marker is not a member's to set";

    // A member entering later gets everyone's properties with the join.
    Member& d = Connected("neko04");
    ASSERT_TRUE(d.client.JoinRoom("r", ""));
    ASSERT_TRUE(Until([&] { return d.client.InRoom(); }));
    // This member was not there when the properties were set, so it can only have them from the
    // join.
    EXPECT_EQ(std::get<std::string>(d.client.FindPlayer(2)->properties.at("n")), "しろ");
}


TEST_F(RoomServiceTest, ForgedCallsAreDroppedAndFloodsCut)
{
    // A low rate makes the bucket small enough for 200 calls in a row to overrun it by far.
    StartServer({{"POMTARO_ROOM_CALL_RATE", "5"}});
    auto [a, b, rawPeer] = TwoAndARawPeer();
    // The helper only records its failures. Without this the test would go on with a room that was
    // never set up.
    if (HasFailure()) return;
    RawRoomPeer& raw = *rawPeer;
    auto pumpAll = [&] { Pump(); raw.Pump(); };

    // A player message about tank 1, a master-only kick, a wrongly typed call; then one
    // honest call. Calls from one sender arrive in order, so once the honest one is in,
    // the others were dropped, not delayed.
    raw.Call("RPCJump", CallTarget::All, {int16_t(1)});
    raw.Call("RPCExecKickOut", CallTarget::All, {int16_t(2)});
    raw.Call("RPCJump", CallTarget::All, {int32_t(3)});
    // Aimed at one member by number 3, which is not the master client; the same call is accepted
    // from the master in the targets test.
    raw.Call("RPCSyncItemBox", CallTarget::Player, {std::vector<int16_t>{1}, std::vector<int16_t>{1}}, 1);
    raw.Call("RPCJump", CallTarget::All, {int16_t(3)});
    // If a forged call got through ahead of the honest one, the count could reach 1 too early. The
    // method, sender and argument checks below tell the two apart, as the forged jumps carry 1 or
    // a 32-bit 3.
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return a.calls.size() == 1 && b.calls.size() == 1; }));
    EXPECT_EQ(a.calls[0].method, "RPCJump");
    EXPECT_EQ(a.calls[0].sender, 3);
    EXPECT_EQ(std::get<int16_t>(a.calls[0].args[0]), 3);

    // A flood: far more than the bucket holds goes out at once; most is cut.
    for (int i = 0; i < 200; ++i) raw.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(3), int64_t(i)});
    // Sends the burst off before the first marker is queued behind it.
    raw.Pump();
    // Once the bucket refills, a marker gets through (resent until it does).
    bool marker = false;
    auto seen = [&] {
        for (auto& r : a.calls)
            if (r.method == "RPCJumpEnd") return true;
        return false;
    };
    // A marker can itself be cut while the bucket is empty, so a fresh one is sent after each
    // short wait, up to 50 times.
    for (int tries = 0; tries < 50 && !marker; ++tries) {
        raw.Call("RPCJumpEnd", CallTarget::All, {int16_t(3), int64_t(0)});
        marker = PumpUntil(pumpAll, seen, 0.3);
    }
    ASSERT_TRUE(marker);
    size_t transforms = 0;
    // Adds one for each match, since a true comparison counts as 1.
    for (auto& r : a.calls) transforms += r.method == "RPCUpdateTransform";
    // Some of the burst has to pass. Together with the bound below this shows a limit at work
    // rather than a sender being shut out.
    EXPECT_GT(transforms, 0u);
    EXPECT_LT(transforms, 100u) << "a flood is cut, not relayed";
}

TEST_F(RoomServiceTest, BatchedTransformsArriveStampedAndForgedOnesDoNot)
{
    // A long gathering interval, so that the members' transforms share packets.
    StartServer({{"POMTARO_DELIVERY_BATCH_MS", "300"}});
    auto [a, b, rawPeer] = TwoAndARawPeer();
    if (HasFailure()) return;
    RawRoomPeer& raw = *rawPeer;

    // The second argument serves as a tag, so each transform can be recognised on arrival: 200 and
    // 300 are honest, 666 and 667 are forged.
    ASSERT_TRUE(b.client.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(2), int64_t(200)}));
    raw.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(1), int64_t(666)});  // about a's tank
    raw.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(2), int64_t(667)});  // about b's tank
    raw.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(3), int64_t(300)});
    // A reliable call goes its own way, at once.
    ASSERT_TRUE(b.client.Call("RPCJump", CallTarget::All, {int16_t(2)}));
    // A negative `packed` means that the second argument does not matter. RPCJump carries only one
    // argument, and the test for a negative value comes first so that args[1] is not read for it.
    auto has = [](const Member& m, const std::string& method, int16_t sender, int64_t packed) {
        for (auto& r : m.calls)
            if (r.method == method && r.sender == sender && (packed < 0 || std::get<int64_t>(r.args[1]) == packed))
                return true;
        return false;
    };
    ASSERT_TRUE(Until([&] {
        // Until serves only the members, so the raw peer gets its turn inside the condition.
        raw.Pump();
        return has(a, "RPCUpdateTransform", 2, 200) && has(a, "RPCUpdateTransform", 3, 300) &&
               has(b, "RPCUpdateTransform", 3, 300) && has(a, "RPCJump", 2, -1);
    }));
    for (const Member* m : {&a, &b})
        for (auto& r : m->calls)
            if (r.method == "RPCUpdateTransform")
                EXPECT_EQ(std::get<int16_t>(r.args[0]), r.sender) << "a transform about another's tank got through";
    EXPECT_EQ(a.client.DroppedCalls(), 0u) << "the relay stops forged calls before they are batched";
    EXPECT_FALSE(a.disconnected);
}

TEST_F(RoomServiceTest, ALoneCallGoesAtOnceAndABusyReceiversCallsShareAPacket)
{
    // The longest window there is: a lone call that waited for it would take a second.
    StartServer({{"POMTARO_DELIVERY_BATCH_MS", "1000"}});
    auto [a, b, rawPeer] = TwoAndARawPeer();
    if (HasFailure()) return;
    RawRoomPeer& raw = *rawPeer;
    auto pumpAll = [&] { Pump(); raw.Pump(); };
    auto entries = [&] {
        size_t n = 0;
        for (const auto& packet : raw.delivered) n += packet.calls.size();
        return n;
    };

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(b.client.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(2), int64_t(100)}));
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return entries() == 1; }));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LT(took.count(), 800) << "an idle receiver's call waited for the window";

    // The receiver is busy now: what follows gathers, in the order it was sent.
    constexpr int kBurst = 8;
    for (int i = 1; i <= kBurst; ++i)
        ASSERT_TRUE(b.client.Call("RPCUpdateTransform", CallTarget::Others, {int16_t(2), int64_t(100 + i)}));
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return entries() == 1 + kBurst; })) << entries() << " calls came";
    EXPECT_LT(raw.delivered.size(), static_cast<size_t>(1 + kBurst)) << "a busy receiver's calls did not share a packet";
    int64_t last = 100;
    for (const auto& packet : raw.delivered) {
        for (const auto& call : packet.calls) {
            EXPECT_EQ(call.sender, 2);
            EXPECT_EQ(std::get<int64_t>(call.args[1]), last++) << "out of the order they were sent";
        }
    }
    // a got the same calls by the same rule.
    ASSERT_TRUE(Until([&] { return a.calls.size() == 1 + kBurst; }));
}

TEST_F(RoomServiceTest, SilentPeerTimesOutAndLeavesItsRoom)
{
    // No kept seats: the silent member leaves as soon as it times out.
    StartServer({{"POMTARO_PEER_TIMEOUT", "1"}, {"POMTARO_SEAT_TTL", "0"}});
    Member& a = Connected("neko01");
    Member& b = Connected("neko02");
    Room("r", {&a, &b});
    b.silent = true;
    ASSERT_TRUE(Until([&] { return !a.left.empty(); }));
    EXPECT_EQ(a.left[0], 2);
    EXPECT_EQ(a.client.Players().size(), 1u);
}

TEST_F(RoomServiceTest, UserLimitsPastOneEnetHostServeOnePort)
{
    // More users than one ENet host holds: the service spreads them over several.
    StartServer({{"POMTARO_MAX_CCU", "9000"}, {"POMTARO_MAX_PEERS_PER_ADDRESS", "0"}});
    std::vector<Member*> all;
    // The connects are all started first and waited for together, so they overlap instead of
    // running one by one.
    for (int i = 0; i < 40; ++i) all.push_back(&Add("neko" + std::to_string(100 + i)));
    ASSERT_TRUE(Until([&] {
        return std::all_of(all.begin(), all.end(), [](Member* m) { return m->client.InLobby(); });
    }));
    // The first 16 fill a room of the default capacity. The first of them creates it and is number
    // 1, which is the number its jump has to carry.
    Room("big", {all.begin(), all.begin() + 16});
    ASSERT_TRUE(all[0]->client.Call("RPCJump", CallTarget::All, {int16_t(1)}));
    ASSERT_TRUE(Until([&] {
        // Starts at the second member, because the first ran the call while sending it. The other
        // 15 must have it exactly once.
        return std::all_of(all.begin() + 1, all.begin() + 16, [](Member* m) { return m->calls.size() == 1; });
    }));
}

TEST_F(RoomServiceTest, EmptyDatagramFloodLeavesHonestMembersServed)
{
    StartServer();
    // About 20,000 empty datagrams a second for as long as the members need.
    testing_support::DatagramFlood flood(server->Port(), 20000);
    // The flood object lives until the test ends, so connecting, joining and calling all happen
    // under load.
    Member& a = Connected("neko01");
    Member& b = Connected("neko02");
    Room("r", {&a, &b});
    for (int16_t i = 0; i < 5; ++i) ASSERT_TRUE(a.client.Call("RPCJump", CallTarget::All, {int16_t(1)}));
    ASSERT_TRUE(Until([&] { return b.calls.size() == 5; }));
    // Guards against passing for the wrong reason: if nothing had been sent, the waits above would
    // prove nothing.
    EXPECT_GT(flood.Sent(), 0u);
}

TEST_F(RoomServiceTest, IdleServiceSleeps)
{
    StartServer();
    Member& a = Connected("neko01");
    // The only client leaves first, so that keeping a connection alive does not count as work
    // during the measurement.
    a.client.Disconnect();
    ASSERT_TRUE(Until([&] { return a.disconnected; }));
    // The difference of two readings leaves out what starting up and serving the client cost.
    double before = flood::CpuSeconds(server->Pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double used = flood::CpuSeconds(server->Pid()) - before;
    // 0.03 seconds out of 3 is one percent of one processor.
    EXPECT_LT(used, 0.03) << "an idle loop waits for traffic or its next timer";
}

namespace {

// A peer that connects and never says hello.
struct Unticketed {
    explicit Unticketed(const std::string& address) : t(Transport::CreateEnet(10000)) { t->Connect(address); }
    void Pump()
    {
        t->Service(0, [this](const Transport::Event& e) {
            if (e.type == Transport::EventType::Connected) connected = true;
            if (e.type == Transport::EventType::Disconnected) dropped = static_cast<RoomReason>(e.data);
        });
    }
    std::unique_ptr<Transport> t;
    bool connected = false;
    std::optional<RoomReason> dropped;
};

}  // namespace

TEST_F(RoomServiceTest, SeatsGoOnlyToPeersWithAValidTicket)
{
    // The limits are chosen to meet: four silent peers and two members make exactly the six
    // connections allowed from one address, while only two may hold seats.
    StartServer({{"POMTARO_MAX_CCU", "2"}, {"POMTARO_HELLO_TIMEOUT", "1"}, {"POMTARO_MAX_PEERS_PER_ADDRESS", "6"}});
    std::vector<std::unique_ptr<Unticketed>> silent;
    for (int i = 0; i < 4; ++i) silent.push_back(std::make_unique<Unticketed>(server->Address()));
    // Refers to the vector itself, so it also serves the second group of peers put in after the
    // clear.
    auto pumpAll = [&] {
        Pump();
        for (auto& s : silent) s->Pump();
    };
    ASSERT_TRUE(PumpUntil(pumpAll, [&] {
        return std::all_of(silent.begin(), silent.end(), [](auto& s) { return s->connected; });
    }));
    // Four peers without a ticket hold no seat of the two.
    Member& a = Add("neko01");
    Member& b = Add("neko02");
    // If a bare connection counted as a user, the four peers would already be over the limit of
    // two and neither member would get in.
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return a.client.InLobby() && b.client.InLobby(); }));
    // They are let go once the deadline for a hello has passed.
    ASSERT_TRUE(PumpUntil(pumpAll, [&] {
        return std::all_of(silent.begin(), silent.end(), [](auto& s) { return s->dropped.has_value(); });
    }));
    EXPECT_EQ(*silent[0]->dropped, RoomReason::Timeout);

    // Six connections from one address at most (the two members count too).
    silent.clear();
    for (int i = 0; i < 4; ++i) silent.push_back(std::make_unique<Unticketed>(server->Address()));
    ASSERT_TRUE(PumpUntil(pumpAll, [&] {
        return std::all_of(silent.begin(), silent.end(), [](auto& s) { return s->connected; });
    }));
    Member& c = Add("neko03");
    // The seventh connection. It has to ask before the new peers pass their own hello deadline and
    // free their places. The seats are full as well, but the address limit is the reason it hears.
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return c.connectFailure.has_value(); }));
    EXPECT_EQ(*c.connectFailure, RoomReason::TooManyConnections);
}

TEST_F(RoomServiceTest, SecondHelloOfAnAccountReplacesTheFirst)
{
    StartServer();
    Member& a = Connected("neko01");
    Member& b = Connected("neko02");
    Room("r", {&a, &b});
    // The same account again, from another client: the older one is told and let go.
    Member& again = Connected("neko01");
    // The replaced client is still pumped, which is how it learns that it was let go. The other
    // member sees an ordinary departure.
    ASSERT_TRUE(Until([&] { return a.disconnected && b.left.size() == 1; }));
    EXPECT_EQ(b.left[0], 1);
    EXPECT_FALSE(a.client.IsConnected());
    ASSERT_TRUE(again.client.JoinRoom("r", ""));
    // The new client starts in the lobby and has to join again. The second member had recorded no
    // arrival before, as it came after the first, so a count of 1 means this one.
    ASSERT_TRUE(Until([&] { return again.client.InRoom() && b.entered.size() == 1; }));
    EXPECT_EQ(again.client.LocalPlayerName(), "neko01");
}

TEST_F(RoomServiceTest, LobbyGetsTheWholeListThenCoalescedChanges)
{
    StartServer({{"POMTARO_LOBBY_INTERVAL_MS", "1000"}});
    Member& watcher = Connected("neko00");
    // The first update comes even though no room exists yet, so it is included in the count
    // further down.
    ASSERT_TRUE(Until([&] { return watcher.listUpdates == 1; })) << "the whole list on entering the lobby";
    // Ten rooms made at once: the first change goes out at once, the rest together.
    std::vector<Member*> makers;
    // Everyone is connected before the first room is made; otherwise the connects would spread the
    // creations over several intervals.
    for (int i = 1; i <= 10; ++i) makers.push_back(&Connected("neko" + std::to_string(10 + i)));
    for (size_t i = 0; i < makers.size(); ++i)
        ASSERT_TRUE(makers[i]->client.CreateRoom("room" + std::to_string(i), 16, {}, {}, ""));
    ASSERT_TRUE(Until([&] { return watcher.client.RoomList().size() == 10; }));
    // One for the whole list on entering, one for the first change, one for the rest together.
    // Sending each room by itself would give eleven.
    EXPECT_LE(watcher.listUpdates, 3);
    // Changed and removed rooms arrive the same way; the list stays whole and in order.
    ASSERT_TRUE(makers[1]->client.LeaveRoom());
    ASSERT_TRUE(makers[0]->client.JoinRoom("room2", "") == false) << "already in a room";
    // A join is refused while the client is still in a room, so the return to the lobby has to be
    // complete first.
    ASSERT_TRUE(Until([&] { return makers[1]->client.InLobby(); }));
    ASSERT_TRUE(makers[1]->client.JoinRoom("room2", ""));
    ASSERT_TRUE(Until([&] {
        auto* r2 = watcher.Listed("room2");
        return !watcher.Listed("room1") && r2 && r2->members == 2;
    }));
    const auto& list = watcher.client.RoomList();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& x, auto& y) { return x.name < y.name; }));
    Member& late = Connected("neko99");
    // Ten rooms were made and one has gone.
    EXPECT_EQ(late.client.RoomList().size(), 9u) << "a newcomer's whole list";
}

TEST_F(RoomServiceTest, OnlyTheMasterChangesWhatTheLobbyShows)
{
    StartServer();
    Member& a = Connected("neko01");
    Member& b = Connected("neko02");
    Member& watcher = Connected("neko03");
    PropertyMap props{{"r", int32_t(-1)}, {"c", int32_t(3)}};
    ASSERT_TRUE(a.client.CreateRoom("r", 16, props, {"r", "c"}, ""));
    ASSERT_TRUE(Until([&] { return a.client.InRoom() && watcher.Listed("r"); }));
    ASSERT_TRUE(b.client.JoinRoom("r", ""));
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }));

    // Another member may set the room's other keys, not the listed ones.
    ASSERT_TRUE(b.client.SetRoomProperties({{"c", int32_t(9)}, {"x", int32_t(1)}}));
    ASSERT_TRUE(Until([&] { return a.roomChanges.size() == 1; }));
    // The change is announced with only what was applied, so "c" must not appear in it even with
    // its old value.
    EXPECT_EQ(a.roomChanges[0], (PropertyMap{{"x", int32_t(1)}}));
    EXPECT_EQ(std::get<int32_t>(a.client.RoomProperties().at("c")), 3);
    // The master may.
    ASSERT_TRUE(a.client.SetRoomProperties({{"c", int32_t(5)}}));
    ASSERT_TRUE(Until([&] {
        auto* r = watcher.Listed("r");
        // The second member has its own change to "x" and the master's to "c", so a setter is told
        // of its own changes too.
        return r && std::get<int32_t>(r->properties.at("c")) == 5 && b.roomChanges.size() == 2;
    }));
}

TEST_F(RoomServiceTest, OnlyAGameMastersLoginMakesTheMasterToolsItems)
{
    StartServer();
    Member& a = Connected("neko01");
    // The second argument marks the login as a game master inside the signed ticket, so a client
    // cannot claim it for itself.
    Member& gm = Add("gm01", kVersion, "pomtaro-room", SignedTicket("gm01", true));
    ASSERT_TRUE(Until([&] { return gm.client.InLobby(); }));
    // Game master and master client are separate roles: number 1 created the room and is master
    // client, while the game master is number 2.
    Room("r", {&a, &gm});
    EXPECT_TRUE(a.client.IsGameMaster(2)) << "members learn who is a game master from the service";
    EXPECT_FALSE(gm.client.IsGameMaster(1));

    // A player's own client does not send it; a hand-made peer does, and the service drops it.
    Member& b = Connected("neko02");
    ASSERT_TRUE(b.client.JoinRoom("r", ""));
    ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.entered.size() == 2; }));
    EXPECT_FALSE(b.client.Call("RPCMasterModeSpawnRequest", CallTarget::MasterClient, {int16_t(9), int64_t(0)}));
    RawRoomPeer raw(server->Address(), "neko03");
    auto pumpAll = [&] { Pump(); raw.Pump(); };
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return raw.inLobby; }));
    raw.JoinRoom("r");
    // Three arrivals before it (2, 3 and 4) tell the creator that the raw peer is in and has
    // number 4.
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return raw.number == 4 && a.entered.size() == 3; }));
    raw.Call("RPCMasterModeSpawnRequest", CallTarget::MasterClient, {int16_t(9), int64_t(1)});
    // Then an honest call of the same peer: once it is in, the forged one was dropped, not delayed.
    raw.Call("RPCJump", CallTarget::All, {int16_t(4)});
    // The game master is not the master client here, so it is the login that allows this call and
    // not the place in the room.
    ASSERT_TRUE(gm.client.Call("RPCMasterModeSpawnRequest", CallTarget::MasterClient, {int16_t(9), int64_t(2)}));
    auto arrived = [&](const char* method, int sender) {
        for (auto& r : a.calls)
            if (r.method == method && r.sender == sender) return true;
        return false;
    };
    // The raw peer's jump was sent after its forged request, and calls of one sender keep their
    // order. Both outcomes are therefore settled when the count below is taken.
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return arrived("RPCJump", 4) && arrived("RPCMasterModeSpawnRequest", 2); }));
    size_t spawns = 0;
    for (auto& r : a.calls) spawns += r.method == "RPCMasterModeSpawnRequest";
    EXPECT_EQ(spawns, 1u) << "only the game master's request reaches the master client";
}

TEST_F(RoomServiceTest, AMemberTheMasterKicksIsRemovedAndMayNotReturnWhateverItsDeviceDoes)
{
    StartServer();
    auto [a, b, rawPeer] = TwoAndARawPeer();
    if (HasFailure()) return;
    RawRoomPeer& kicked = *rawPeer;  // a device that ignores the kick
    auto pumpAll = [&] { Pump(); kicked.Pump(); };

    ASSERT_TRUE(a.client.Call("RPCExecKickOut", CallTarget::All, {int16_t(3)}));
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return b.calls.size() == 1 && !b.left.empty() && !a.left.empty(); }));
    EXPECT_EQ(b.calls[0].method, "RPCExecKickOut") << "every device hears of the kick before the member leaves";
    EXPECT_EQ(b.left[0], 3);

    // What it still sends reaches nobody; it cannot come back into that room, only elsewhere.
    for (int i = 0; i < 5; ++i) kicked.Call("RPCJump", CallTarget::All, {int16_t(3)});
    kicked.JoinRoom("r");
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return kicked.joinFailed.has_value(); }));
    EXPECT_EQ(*kicked.joinFailed, common::room::Reason::Closed);
    ASSERT_TRUE(a.client.Call("RPCJump", CallTarget::All, {int16_t(1)}));
    ASSERT_TRUE(PumpUntil(pumpAll, [&] { return b.calls.size() == 2; }));
    EXPECT_EQ(b.calls[1].method, "RPCJump");
    EXPECT_EQ(b.calls[1].sender, 1) << "none of the kicked member's calls was relayed";
    kicked.CreateRoom("別の部屋");
    EXPECT_TRUE(PumpUntil(pumpAll, [&] { return kicked.number == 1; }));
}

TEST_F(RoomServiceTest, WrongRoomPasswordsAreLimitedPerAccountAcrossConnectionsAndTheRightOneStillWorks)
{
    StartServer({{"POMTARO_ROOM_PASSWORD_TRIES", "3"}});
    Member& owner = Connected("neko01");
    ASSERT_TRUE(owner.client.CreateRoom("vault", 16, {}, {}, "secret"));
    ASSERT_TRUE(Until([&] { return owner.client.InRoom(); }));
    for (int i = 0; i < 3; ++i) {
        // A fresh connection for every guess gains nothing.
        Member& guesser = Connected("guess01");
        EXPECT_FALSE(JoinVault(guesser, "guess" + std::to_string(i)));
        EXPECT_EQ(*guesser.joinFailure, RoomReason::WrongPassword);
        guesser.client.Disconnect();
    }
    Member& again = Connected("guess01");
    EXPECT_FALSE(JoinVault(again, "secret")) << "past the account's share, not even the right one is checked";
    EXPECT_EQ(*again.joinFailure, RoomReason::WrongPassword);
    EXPECT_TRUE(JoinVault(Connected("neko02"), "secret")) << "another account that knows it gets in";
}

TEST_F(RoomServiceTest, ARoomGuessedAtByManyAccountsStillLetsInWhoKnowsThePassword)
{
    StartServer({{"POMTARO_ROOM_PASSWORD_ROOM_TRIES", "3"}});
    Member& owner = Connected("neko01");
    ASSERT_TRUE(owner.client.CreateRoom("vault", 16, {}, {}, "secret"));
    ASSERT_TRUE(Until([&] { return owner.client.InRoom(); }));
    std::vector<Member*> guessers;
    for (int i = 0; i < 3; ++i) {
        guessers.push_back(&Connected("guess0" + std::to_string(i)));
        EXPECT_FALSE(JoinVault(*guessers.back(), "wrong"));
    }
    EXPECT_FALSE(JoinVault(*guessers[0], "secret")) << "the room's share is spent for who failed on it";
    EXPECT_TRUE(JoinVault(Connected("neko02"), "secret"));
}
