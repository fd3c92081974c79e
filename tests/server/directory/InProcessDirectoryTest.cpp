#include "server/directory/InProcessDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace server::directory;
using common::room::RoomInfo;

namespace {

Node RoomNode(const std::string& id, int ccu = 0, const std::string& version = "1")
{
    return {id, "room", id + ":7701", version, ccu, 0};
}

bool Claimed(Directory& d, const std::string& name)
{
    bool out = false;
    d.Claim("1.0.5", name, [&](bool ok) { out = ok; });
    return out;
}

}  // namespace

TEST(InProcessDirectory, NodesShareOneLobbyAndOneSetOfNames)
{
    auto hub = InProcessDirectory::MakeHub();
    InProcessDirectory a(hub), b(hub);
    std::atomic<int> wakes{0};
    a.Join(RoomNode("a"), [&] { ++wakes; });
    b.Join(RoomNode("b"), [] {});

    ASSERT_TRUE(Claimed(a, "den"));
    EXPECT_TRUE(Claimed(a, "den")) << "its own claim again";
    EXPECT_FALSE(Claimed(b, "den")) << "claimed by another node";
    EXPECT_TRUE(b.Rooms("1.0.5").empty()) << "a claim is not listed until the room is published";

    b.Publish("1.0.5", RoomInfo{"hall", 2, 16, {}});
    a.Publish("1.0.5", RoomInfo{"den", 1, 16, {}});
    b.Publish("1.0.5", RoomInfo{"den", 9, 16, {}});  // never over another node's room
    const auto rooms = a.Rooms("1.0.5");
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].name, "den");  // name order across nodes
    EXPECT_EQ(rooms[0].members, 1);
    EXPECT_TRUE(a.Rooms("1.0.6").empty());
    auto found = a.Find("1.0.5", "hall");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->node, "b");
    EXPECT_EQ(found->address, "b:7701");

    // Each node hears of the others' changes, not of its own.
    EXPECT_GE(wakes.load(), 1);
    auto heard = a.TakeChanges();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "hall");
    EXPECT_TRUE(a.TakeChanges().empty());
    EXPECT_EQ(b.TakeChanges().size(), 1u);

    // Withdrawn, the name is free; a node that leaves takes its rooms along.
    a.Withdraw("1.0.5", "den");
    EXPECT_TRUE(Claimed(b, "den"));
    b.Leave();
    EXPECT_TRUE(a.Rooms("1.0.5").empty());
    EXPECT_EQ(a.TakeChanges().size(), 1u) << "its listed room; a bare claim was never in a lobby";
    EXPECT_EQ(a.Nodes().size(), 1u);
}

TEST(InProcessDirectory, ANodeThatStopsRenewingLeavesWithItsRoomsAndComesBackWhenItRenews)
{
    auto hub = InProcessDirectory::MakeHub();
    InProcessDirectory a(hub), b(hub);
    a.Join(RoomNode("a"), [] {});
    b.Join(RoomNode("b"), [] {});
    b.Publish("1.0.5", RoomInfo{"hall", 2, 16, {}});
    // b's loop stalls past its lease; a renews.
    const auto start = std::chrono::steady_clock::now();
    while (a.Find("1.0.5", "hall") && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        a.Tick(0, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double gone = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(a.Find("1.0.5", "hall"));
    EXPECT_GE(gone, kLeaseSeconds - 0.5);
    EXPECT_LE(gone, kLeaseSeconds + kRenewSeconds + 0.5);
    EXPECT_EQ(a.Nodes().size(), 1u);
    // Its loop comes round: it registers again and is told to publish its rooms anew.
    EXPECT_TRUE(b.Tick(0, 0, 0));
    EXPECT_EQ(a.Nodes().size(), 2u);
}

TEST(InProcessDirectory, ANewRoomGoesToTheLeastLoadedNodeOfItsVersion)
{
    const Node self = RoomNode("a", 5);
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        std::string expected;
    } cases[] = {
        {"alone", {}, "a"},
        {"fewer users", {RoomNode("b", 2), RoomNode("c", 1)}, "c"},
        {"as loaded as self", {RoomNode("b", 5)}, "a"},
        {"another version", {RoomNode("b", 0, "2")}, "a"},
        {"a chat node", {{"b", "chat", "b:7702", "1", 0, 0}}, "a"},
        {"self's stale entry", {RoomNode("a", 0), RoomNode("b", 3)}, "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(LeastLoaded(c.nodes, self)->id, c.expected) << c.what;
}
