// Items and item boxes in a room of the real room service, with two to four headless clients
// (each on a thread of its own, with its tank) and hand-made hostile members.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "game/battle/BaseItem.h"
#include "game/battle/BaseShot.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/battle/ShotManager.h"
#include "tests/integration/BattleClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"

using namespace game;
using testing_support::BattleClient;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
using BoxType = ItemBoxManager::eItemBoxType;
using ItemType = ItemManager::eItemType;

namespace {

constexpr const char* kScene = BattleClient::kItemScene;
constexpr int kBoxes = BattleClient::kItemBoxes;
constexpr float kRespawnTime = BattleClient::kBoxRespawnTime;

// Notes every "RPCGetItem" that reaches the item manager of its client: (item, picker).
class PickupLog : public Component {
public:
    void Awake() override
    {
        RegisterMethod("RPCGetItem", [this](const common::ValueList& a) {
            if (a.size() == 2) picks.emplace_back(std::get<int16_t>(a[0]), std::get<int16_t>(a[1]));
        });
    }
    std::vector<std::pair<int16_t, int16_t>> picks;
};

// What one client sees, to compare clients.
struct ItemView {
    int16_t id;
    ItemType type;
    Vector3 pos;
    bool operator==(const ItemView& o) const
    {
        return id == o.id && type == o.type && Vector3::Distance(pos, o.pos) < 0.011f;
    }
};
struct BoxView {
    bool waiting;
    BoxType type;  // of a standing box
    bool operator==(const BoxView& o) const { return waiting == o.waiting && (waiting || type == o.type); }
};

std::vector<ItemView> Items()
{
    std::vector<ItemView> out;
    ItemManager* m = ItemManager::Instance();
    for (int i = 0; m && i < ItemManager::t_maxItemNum; ++i)
        if (BaseItem* item = m->GetItemFromID(i); item && item->GetGameObject()->ActiveSelf())
            out.push_back({static_cast<int16_t>(i), item->GetItemType(), item->GetLandingPosition()});
    return out;
}

std::vector<BoxView> Boxes()
{
    std::vector<BoxView> out;
    if (ItemBoxManager* m = ItemBoxManager::Instance())
        for (auto& ref : m->GetItemBoxList())
            if (ItemBox* b = ref.Get()) out.push_back({b->IsRespornWait(), b->GetItemBoxType()});
    return out;
}

std::vector<std::pair<int16_t, int16_t>> Picks()
{
    return ItemManager::Instance()->GetGameObject()->GetComponent<PickupLog>()->picks;
}

int16_t Number() { return InGameObjectManager::GetMyRealtimePlayerID(); }

class ItemRoomTest : public ::testing::Test {
protected:
    void SetUp() override { BattleClient::RegisterTestScenes(); }
    void TearDown() override
    {
        // Hostile members first, then the clients, each with a goodbye to the service.
        raws.clear();
        for (auto& c : clients) Leave(c);
    }

    // A client in the room with its tank (the first one in creates the room).
    BattleClient& Join()
    {
        BattleClient::Options o;
        o.roomAddress = room.Address();
        o.login = "neko" + std::to_string(clients.size() + 1);
        o.scene = kScene;
        clients.push_back(std::make_unique<BattleClient>(o));
        BattleClient& c = *clients.back();
        EXPECT_TRUE(c.Enter("items", !roomMade));
        roomMade = true;
        EXPECT_TRUE(c.WaitFor([] { return ItemBoxManager::Instance() && ItemManager::Instance()->GetItemFromID(0); }));
        c.Run([] { ItemManager::Instance()->GetGameObject()->AddComponent<PickupLog>(); });
        return c;
    }
    void Leave(std::unique_ptr<BattleClient>& c)
    {
        if (!c) return;
        c->Run([] { engine::net::RoomConnection::Client().Disconnect(); });
        c.reset();
    }
    // A hand-made member; the first one in creates the room.
    RawRoomPeer& Hostile()
    {
        raws.push_back(std::make_unique<RawRoomPeer>(room.Address(), "hostile" + std::to_string(raws.size())));
        RawRoomPeer& raw = *raws.back();
        EXPECT_TRUE(Pumping([&] { return raw.inLobby; }));
        if (roomMade) {
            raw.JoinRoom("items");
        } else {
            raw.CreateRoom("items");
            roomMade = true;
        }
        EXPECT_TRUE(Pumping([&] { return raw.number > 0; }));
        return raw;
    }
    // Until done() holds, with the hostile members served meanwhile; generous, it only bounds a failure.
    template <class F> bool Pumping(F done, double seconds = 30)
    {
        return testing_support::PumpUntil([this] {
            for (auto& r : raws) r->Pump();
        }, done, seconds);
    }
    // Until every client sees what the first one sees, and that satisfies ok().
    template <class View, class Ok> bool AllAgree(View view, Ok ok, double seconds = 30)
    {
        return Pumping([&] {
            auto first = clients[0] ? clients[0]->Run(view) : clients[1]->Run(view);
            if (!ok(first)) return false;
            return std::all_of(clients.begin(), clients.end(), [&](auto& c) { return !c || c->Run(view) == first; });
        }, seconds);
    }
    // A little real time for late answers to arrive.
    void Settle() { Pumping([] { return false; }, 0.3); }
    // A member's copy of box 1 runs out of life under a master that answers nothing and then
    // leaves; the breaker either takes over or not.
    void BreakUnderASilentMaster(bool breakerTakesOver);

    ServerProcess room{"room"};
    std::vector<std::unique_ptr<BattleClient>> clients;
    std::vector<std::unique_ptr<RawRoomPeer>> raws;
    bool roomMade = false;
};

}  // namespace

TEST_F(ItemRoomTest, ItemsAppearOnlyThroughTheMasterAndTwoTanksGetOneOnce)
{
    BattleClient& a = Join();
    BattleClient& b = Join();
    BattleClient& c = Join();
    ASSERT_EQ(a.Run(Number), 1);
    // Asked for on a member, the item shows nowhere until the master has placed it.
    b.Run([] { ItemManager::SpawnItemRequest(ItemType::AttackPowerUp, {6.234f, 0, 8.5f}, 90); });
    EXPECT_TRUE(b.Run(Items).empty());
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    ItemView item = a.Run(Items)[0];
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.type, ItemType::AttackPowerUp);
    EXPECT_NEAR(item.pos.x, 6.23f + 2, 1e-4f);  // quantised, then a hop of 2 towards +x
    EXPECT_NEAR(item.pos.z, 8.5f, 1e-4f);
    ASSERT_TRUE(b.WaitFor([] { return ItemManager::Instance()->GetItemFromID(0)->GetState() == BaseItem::eState::Main; }));

    // Two tanks drive onto it at the same moment: the master gives it to one of them.
    const int16_t nb = b.Run(Number), nc = c.Run(Number);
    for (BattleClient* x : {&b, &c}) x->Run([&] { InGameObjectManager::GetMyPlayer()->SetForcePosAngle(item.pos, 0); });
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.empty(); }));
    Settle();
    auto picks = a.Run(Picks);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_TRUE(picks[0].second == nb || picks[0].second == nc);
    for (auto& x : clients) EXPECT_EQ(x->Run(Picks), picks);
    auto count = [] { return InGameObjectManager::GetMyPlayer()->GetItemCount(ItemType::AttackPowerUp); };
    EXPECT_EQ(b.Run(count) + c.Run(count), 1);

    // The master's own spawns take the lowest free slot.
    a.Run([] {
        ItemManager::SpawnItemRequest(ItemType::LifeUp, {-8, 0, 8}, -1);
        ItemManager::SpawnItemRequest(ItemType::ExAttackLaser, {-8, 0, 6}, -1);
    });
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 2; }));
    auto two = a.Run(Items);
    EXPECT_EQ(two[0].id, 0);
    EXPECT_EQ(two[1].id, 1);
}

TEST_F(ItemRoomTest, BoxesBreakAndComeBackThroughTheMaster)
{
    BattleClient& a = Join();
    BattleClient& b = Join();
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes; }));
    // The master makes box 1 gold for everyone.
    const int16_t nb = b.Run(Number);
    a.Run([nb] {
        ItemBoxManager::Instance()->RPCRespawnItemBox(1, static_cast<int16_t>(BoxType::Gold));
        ItemBoxManager::Instance()->SyncItemBoxAll(nb);
    });
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[1].type == BoxType::Gold; }));
    auto box1 = [] { return ItemBoxManager::Instance()->GetItemBoxFromID(1); };
    // A gold box survives one hit of 1000 and breaks at the second.
    EXPECT_FALSE(b.Run([&] {
        box1()->OnDamage(2, 1000);
        return box1()->IsRespornWait();
    }));
    // Gone at once where it broke, before the master has answered; the drops come from it.
    EXPECT_TRUE(b.Run([&] {
        box1()->OnDamage(2, 1000);
        return box1()->IsRespornWait() && Items().empty();
    }));
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 3; }));
    EXPECT_TRUE(a.Run([&] { return box1()->IsRespornWait(); }));
    // After its waiting time the master brings it back, everywhere alike.
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && !v[1].waiting; }));
    EXPECT_EQ(b.Run([&] { return box1()->GetHP(); }), ItemBox::GetMaxHPFromType(a.Run(Boxes)[1].type));
}

TEST_F(ItemRoomTest, LateJoinerSeesEveryStandingItemAndBox)
{
    BattleClient& a = Join();
    Join();
    a.Run([] {
        ItemBoxManager::Instance()->GetItemBoxFromID(2)->_respawnTime = 1000;
        ItemManager::SpawnItemRequest(ItemType::TurboTimeUp, {-8, 0, 8}, 180);
        ItemManager::SpawnItemRequest(ItemType::ExAttackBomb, {8, 0, -8}, -1);
        ItemBoxManager::BreakRequest(2);
    });
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[2].waiting; }));
    const int items = a.Run([] { return ItemManager::GetActiveItemCount(); });
    ASSERT_GE(items, 2);
    BattleClient& d = Join();
    ASSERT_TRUE(AllAgree(Items, [&](auto& v) { return static_cast<int>(v.size()) == items; }));
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[2].waiting; }));
    // The status line read from outside counts them as well, and tells who decides.
    for (BattleClient* x : {&a, &d})
        EXPECT_NE(x->Status().find(std::string(R"("master":)") + (x == &a ? "true" : "false") + R"(,"items":)" +
                                   std::to_string(items)),
                  std::string::npos)
            << x->Status();
    // Lifetimes are taken over to the hundredth of a second.
    auto timer = [] { return ItemManager::Instance()->GetItemFromID(0)->GetDisableTimer(); };
    const float joiner = d.Run(timer), master = a.Run(timer);
    EXPECT_LE(joiner, master + 0.05f);
    EXPECT_GT(joiner, master - 5);
    // So is the time a broken box has waited.
    auto waited = [] { return ItemBoxManager::Instance()->GetItemBoxFromID(2)->GetStateTimer(); };
    const float boxJoiner = d.Run(waited), boxMaster = a.Run(waited);
    EXPECT_LE(boxJoiner, boxMaster + 0.05f);
    EXPECT_GT(boxJoiner, boxMaster - 5);
    EXPECT_GT(boxJoiner, 0.5f);
}

TEST_F(ItemRoomTest, MasterLeavingHandsItemsAndBoxesOverIntact)
{
    BattleClient& a = Join();
    BattleClient& b = Join();
    BattleClient& c = Join();
    a.Run([] {
        for (int i = 0; i < 3; ++i) ItemManager::SpawnItemRequest(ItemType::MoveSpeedUp, {-8, 0, 5.0f + i * 2}, 45.0f * i);
        ItemBoxManager::BreakRequest(0);
    });
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[0].waiting; }));
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() >= 3; }));
    auto waited = [] { return ItemBoxManager::Instance()->GetItemBoxFromID(0)->GetStateTimer(); };
    ASSERT_TRUE(b.WaitFor([&] { return waited() > 0.5f; }));
    const auto items = b.Run(Items);

    Leave(clients[0]);
    ASSERT_TRUE(b.WaitFor([] { return ItemBoxManager::IsMasterClient(); }));
    const float handedOver = b.Run(waited);
    const float handOverTime = b.Run([] { return Time::GameTime(); });
    ASSERT_LT(handedOver, kRespawnTime - 0.3f) << "the box came back before the hand-over";
    EXPECT_EQ(b.Run(Items), items);
    EXPECT_EQ(c.Run(Items), items);
    // The box comes back when its wait is over, counted from its break, not from the hand-over.
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && !v[0].waiting; }));
    EXPECT_LT(b.Run([] { return Time::GameTime(); }) - handOverTime, kRespawnTime - 0.25f);

    // The new master takes spawn requests and pickups; no slot is taken twice.
    c.Run([] { ItemManager::SpawnItemRequest(ItemType::LifeUp, {8, 0, 8}, -1); });
    ASSERT_TRUE(AllAgree(Items, [&](auto& v) { return v.size() == items.size() + 1; }));
    EXPECT_EQ(c.Run(Items).back().id, static_cast<int16_t>(items.size()));
    c.Run([&] { ItemManager::GetItemRequest(items[0].id, Number()); });
    ASSERT_TRUE(AllAgree(Items, [&](auto& v) { return v.size() == items.size(); }));
    (void)a;
}

TEST_F(ItemRoomTest, ForgedItemAndBoxCallsFromAMemberChangeNothing)
{
    BattleClient& a = Join();
    BattleClient& b = Join();
    RawRoomPeer& h = Hostile();
    a.Run([] {
        ItemManager::SpawnItemRequest(ItemType::LifeUp, {8, 0, 8}, -1);
        ItemManager::SpawnItemRequest(ItemType::ExAttackMine, {-8, 0, 8}, -1);
    });
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 2; }));
    const auto items = a.Run(Items);
    const auto boxes = a.Run(Boxes);
    const int16_t nb = b.Run(Number), nh = static_cast<int16_t>(h.number);
    using common::CallTarget;
    using V16 = std::vector<int16_t>;
    // Master-only decisions, and a pickup in another member's name.
    h.Call("RPCRespawnItem", CallTarget::Others, {int16_t(5), int16_t(1), int64_t(0)});
    h.Call("RPCGetItem", CallTarget::All, {int16_t(0), nh});
    h.Call("RPCGetItemRequest", CallTarget::MasterClient, {int16_t(0), nb});
    h.Call("RPCSyncItem", CallTarget::Player, {V16{9}, V16{1}, V16{0}, std::vector<int64_t>{0}}, nb);
    h.Call("RPCBreakItemBox", CallTarget::Others, {int16_t(1)});
    h.Call("RPCRespawnItemBox", CallTarget::Others, {int16_t(0), int16_t(2)});
    h.Call("RPCSyncItemBox", CallTarget::Player, {V16{}, V16{}}, nb);
    // Then an honest request: once it is through, the others were dropped, not delayed.
    h.Call("RPCGetItemRequest", CallTarget::MasterClient, {int16_t(1), nh});
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    EXPECT_EQ(a.Run(Items)[0], items[0]);
    for (auto& x : clients) {
        EXPECT_EQ(x->Run(Boxes), boxes);
        EXPECT_EQ(x->Run(Picks), (std::vector<std::pair<int16_t, int16_t>>{{1, nh}}));
    }
}

TEST_F(ItemRoomTest, OutOfRangeCallsFromTheMasterChangeNothing)
{
    RawRoomPeer& h = Hostile();
    Join();
    BattleClient& b = Join();
    ASSERT_EQ(h.number, 1);
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes; }));
    const auto boxes = b.Run(Boxes);
    const int16_t nb = b.Run(Number);
    using common::CallTarget;
    using V16 = std::vector<int16_t>;
    using V64 = std::vector<int64_t>;
    const int64_t here = 0;
    struct Forged {
        const char* method;
        CallTarget target;
        common::ValueList args;
    } forged[] = {
        {"RPCRespawnItem", CallTarget::Others, {int16_t(96), int16_t(0), here}},
        {"RPCRespawnItem", CallTarget::Others, {int16_t(-1), int16_t(0), here}},
        {"RPCRespawnItem", CallTarget::Others, {int16_t(3), int16_t(14), here}},
        {"RPCRespawnItem", CallTarget::Others, {int16_t(3), int16_t(-1), here}},
        {"RPCSyncItem", CallTarget::Player, {V16{1, 2}, V16{0}, V16{0}, V64{here}}},
        {"RPCSyncItem", CallTarget::Player, {V16{200}, V16{0}, V16{0}, V64{here}}},
        {"RPCSyncItem", CallTarget::Player, {V16{4}, V16{99}, V16{0}, V64{here}}},
        {"RPCGetItem", CallTarget::All, {int16_t(400), nb}},
        {"RPCBreakItemBox", CallTarget::Others, {int16_t(kBoxes)}},
        {"RPCRespawnItemBox", CallTarget::Others, {int16_t(-3), int16_t(1)}},
        {"RPCRespawnItemBox", CallTarget::Others, {int16_t(0), int16_t(3)}},
        {"RPCSyncItemBox", CallTarget::Player, {V16{0, 1}, V16{1}}},
        {"RPCSyncItemBox", CallTarget::Player, {V16{0}, V16{7}}},
        {"RPCDisableShot", CallTarget::All, {int16_t(2), int16_t(20000), int16_t(0)}},
        {"RPCDisableShot", CallTarget::All, {int16_t(2), int16_t(0), int16_t(9)}},
    };
    for (auto& x : clients)
        x->Run([] { ShotManager::SetShot(2, 0, ShotManager::eShotType::Mine, {0, 1, 9}, {0, 0, 1}, 500); });
    for (auto& f : forged) h.Call(f.method, f.target, f.args, nb);
    // An honest spawn from the master, as the marker.
    h.Call("RPCRespawnItem", CallTarget::Others, {int16_t(7), int16_t(2), here});
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    EXPECT_EQ(b.Run(Items)[0].id, 7);
    for (auto& x : clients) {
        EXPECT_EQ(x->Run(Boxes), boxes);
        EXPECT_FALSE(x->Run([] { return ShotManager::GetShotFromID(2, 0, ShotManager::eShotType::Mine)->IsEndShot(); }));
    }
}

void ItemRoomTest::BreakUnderASilentMaster(bool breakerTakesOver)
{
    RawRoomPeer& h = Hostile();
    BattleClient& next = Join();
    BattleClient& last = Join();
    BattleClient& breaker = breakerTakesOver ? next : last;
    BattleClient& other = breakerTakesOver ? last : next;
    auto box1 = [] { return ItemBoxManager::Instance()->GetItemBoxFromID(1); };
    for (auto& x : clients) x->Run([&] { box1()->_respawnTime = 1000; });
    breaker.Run([&] { box1()->OnDamage(2, 5000); });
    Pumping([] { return false; }, 1.0);
    EXPECT_TRUE(breaker.Run([&] { return box1()->IsRespornWait(); }));
    EXPECT_FALSE(other.Run([&] { return box1()->IsRespornWait(); })) << "nobody has answered yet";
    h.Disconnect();
    ASSERT_TRUE(next.WaitFor([] { return ItemBoxManager::IsMasterClient(); }));
    // The break reaches the new master, which tells everyone.
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[1].waiting; }));
}

TEST_F(ItemRoomTest, ABoxBrokenUnderASilentMasterBreaksEverywhereUnderTheNext) { BreakUnderASilentMaster(false); }

TEST_F(ItemRoomTest, ABoxBrokenUnderASilentMasterBreaksEverywhereWhenItsBreakerTakesOver)
{
    BreakUnderASilentMaster(true);
}

TEST_F(ItemRoomTest, ATankLeftWaitingByAMasterGetsItsItemFromTheNext)
{
    // A master that answers nothing, then leaves.
    RawRoomPeer& h = Hostile();
    BattleClient& a = Join();
    BattleClient& b = Join();
    TransformParamSerializer at;
    at.Serialize(Vector3{8, 0, 8}, -1);
    h.Call("RPCRespawnItem", common::CallTarget::Others, {int16_t(0), int16_t(ItemType::LifeUp), at.GetData()});
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    b.Run([] { InGameObjectManager::GetMyPlayer()->SetForcePosAngle({8, 0, 8}, 0); });
    Pumping([] { return false; }, 1.5);
    EXPECT_EQ(a.Run(Items).size(), 1u) << "nobody has answered yet";
    h.Disconnect();
    ASSERT_TRUE(a.WaitFor([] { return ItemBoxManager::IsMasterClient(); }));
    // Still on it, b asks again, and the new master gives it.
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.empty(); }));
    const int16_t nb = b.Run(Number);
    for (auto& x : clients) EXPECT_EQ(x->Run(Picks), (std::vector<std::pair<int16_t, int16_t>>{{0, nb}}));
}
