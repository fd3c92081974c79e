// Items and item boxes in a room of the real room service, with two to four headless clients
// on threads of their own, advanced frame by frame together.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/core/Registry.h"
#include "engine/net/RoomNetwork.h"
#include "game/battle/BaseItem.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "game/battle/ItemManager.h"
#include "game/battle/BaseShot.h"
#include "game/battle/ShotManager.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/integration/ClientThread.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"

using namespace game;
using testing_support::ClientThread;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
using testing_support::SignedTicket;
using BoxType = ItemBoxManager::eItemBoxType;
using ItemType = ItemManager::eItemType;

namespace {

constexpr const char* kScene = "itemRoomTest";
constexpr const char* kWaiting = "itemRoomWaiting";
constexpr int kBoxes = 4;
constexpr float kRespawnTime = 3;

// The small arena with a row of boxes and the three managers.
void BuildScene()
{
    Scenes::Find(kArenaTestSceneName)();
    GameObject* parent = GameObject::Create(ItemBoxManager::t_itemBoxParentName);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = ObjectTemplates::Instantiate("ItemBox", parent->GetTransform());
        go->GetTransform()->SetPosition({-6.0f + 3.0f * i, 0, 10});
        go->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        go->GetComponent<ItemBox>()->_respawnTime = kRespawnTime;
    }
    for (const char* manager : {"ShotManager", "ItemManager", "ItemBoxManager"}) ObjectTemplates::Instantiate(manager);
}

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

// Loads the battle when its room is entered, before any call of the room is dispatched.
class SceneOnJoin : public engine::net::RoomListener {
public:
    void OnJoinedRoom() override { engine::net::RoomNetwork::Current().LoadLevel(kScene); }
};

struct Member {
    std::unique_ptr<ClientThread> client;
    std::unique_ptr<SceneOnJoin> loader;  // lives on the client's thread
    int16_t number = -1;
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

class ItemRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGameScenes();
        static std::once_flag once;
        std::call_once(once, [] {
            Scenes::Register(kScene, BuildScene);
            Scenes::Register(kWaiting, [] {});
        });
        room = std::make_unique<ServerProcess>("room");
    }
    void TearDown() override
    {
        for (auto& m : members)
            if (m->client) Leave(*m);
    }

    // A client in the room (the first one creates it and is its master).
    Member& Join()
    {
        auto m = std::make_unique<Member>();
        engine::EngineOptions o;
        o.settings.Set("room_address", room->Address());
        o.randomSeed = 100 + members.size();
        m->client = std::make_unique<ClientThread>(std::move(o));
        const bool create = !roomMade;
        roomMade = true;
        const std::string login = "neko" + std::to_string(members.size() + 1);
        Member& me = *m;
        me.client->Run([&] {
            EXPECT_TRUE(Engine::Current().LoadSceneNow(kWaiting));
            me.loader = std::make_unique<SceneOnJoin>();
            auto& room = engine::net::RoomNetwork::Client();
            room.AddListener(me.loader.get());
            room.SetLocalPlayerName(login);
            EXPECT_TRUE(room.Connect(this->room->Address(), "pomtaro-room", RealtimeNetworkManager::t_networkVersion,
                                     SignedTicket(login)));
        });
        members.push_back(std::move(m));
        EXPECT_TRUE(Until([&] { return me.client->Run([] { return engine::net::RoomNetwork::Client().InLobby(); }); }));
        me.client->Run([&] {
            auto& room = engine::net::RoomNetwork::Client();
            EXPECT_TRUE(create ? room.CreateRoom("items", 16, {}, {}, "") : room.JoinRoom("items", ""));
        });
        EXPECT_TRUE(Until([&] {
            return me.client->Run([] { return Engine::Current().SceneName() == kScene && ItemBoxManager::Instance() &&
                                              ItemManager::Instance()->GetItemFromID(0); });
        }));
        me.number = me.client->Run([] { return engine::net::RoomNetwork::Client().LocalNumber(); });
        me.client->Run([] { ItemManager::Instance()->GetGameObject()->AddComponent<PickupLog>(); });
        return me;
    }
    void Leave(Member& m)
    {
        m.client->Run([&] {
            engine::net::RoomNetwork::Client().RemoveListener(m.loader.get());
            engine::net::RoomNetwork::Client().Disconnect();
        });
        m.client.reset();
    }
    std::vector<ClientThread*> Clients()
    {
        std::vector<ClientThread*> out;
        for (auto& m : members)
            if (m->client) out.push_back(m->client.get());
        return out;
    }
    // Frames on every client until done() holds; generous, it only bounds a failure.
    template <class F> bool Until(F done, int frames = 1500)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            testing_support::StepAll(Clients());
            for (auto& raw : raws) raw->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Until every client sees what the first one sees, and that satisfies ok().
    template <class View, class Ok> bool AllAgree(View view, Ok ok)
    {
        return Until([&] {
            auto clients = Clients();
            auto first = clients[0]->Run(view);
            if (!ok(first)) return false;
            return std::all_of(clients.begin(), clients.end(), [&](ClientThread* c) { return c->Run(view) == first; });
        });
    }
    static std::vector<std::pair<int16_t, int16_t>> Picks()
    {
        return ItemManager::Instance()->GetGameObject()->GetComponent<PickupLog>()->picks;
    }

    // A hand-made member; the first one in creates the room.
    RawRoomPeer& Hostile()
    {
        raws.push_back(std::make_unique<RawRoomPeer>(room->Address(), "hostile" + std::to_string(raws.size())));
        RawRoomPeer& raw = *raws.back();
        EXPECT_TRUE(Until([&] { return raw.inLobby; }));
        if (roomMade) {
            raw.JoinRoom("items");
        } else {
            raw.CreateRoom("items");
            roomMade = true;
        }
        EXPECT_TRUE(Until([&] { return raw.number > 0; }));
        return raw;
    }

    std::unique_ptr<ServerProcess> room;
    std::vector<std::unique_ptr<Member>> members;
    std::vector<std::unique_ptr<RawRoomPeer>> raws;
    bool roomMade = false;
};

}  // namespace

TEST_F(ItemRoomTest, ItemsAppearOnlyThroughTheMasterAndArePickedUpOnce)
{
    Member& a = Join();
    Member& b = Join();
    Member& c = Join();
    ASSERT_EQ(a.number, 1);
    // Asked for on a member, the item shows nowhere until the master has placed it.
    b.client->Run([] { ItemManager::SpawnItemRequest(ItemType::AttackPowerUp, {1.234f, 0, 2.5f}, 90); });
    EXPECT_TRUE(b.client->Run(Items).empty());
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    ItemView item = a.client->Run(Items)[0];
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.type, ItemType::AttackPowerUp);
    EXPECT_NEAR(item.pos.x, 1.23f + 2, 1e-4f);  // quantised, then a hop of 2 towards +x
    EXPECT_NEAR(item.pos.z, 2.5f, 1e-4f);

    // Two members reach for it in the same frame: the master gives it to one.
    b.client->Run([&] { ItemManager::GetItemRequest(0, b.number); });
    c.client->Run([&] { ItemManager::GetItemRequest(0, c.number); });
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.empty(); }));
    Until([] { return false; }, 30);  // a late second answer would show by now
    auto picks = a.client->Run(Picks);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_TRUE(picks[0].second == b.number || picks[0].second == c.number);
    for (ClientThread* client : Clients()) EXPECT_EQ(client->Run(Picks), picks);

    // The master's own spawns take the lowest free slot.
    a.client->Run([] {
        ItemManager::SpawnItemRequest(ItemType::LifeUp, {0, 0, 0}, -1);
        ItemManager::SpawnItemRequest(ItemType::ExAttackLaser, {3, 0, 0}, -1);
    });
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 2; }));
    auto two = a.client->Run(Items);
    EXPECT_EQ(two[0].id, 0);
    EXPECT_EQ(two[1].id, 1);
}

TEST_F(ItemRoomTest, BoxesBreakAndComeBackThroughTheMaster)
{
    Member& a = Join();
    Member& b = Join();
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes; }));
    // The master makes box 1 gold for everyone.
    a.client->Run([&] {
        ItemBoxManager::Instance()->RPCRespawnItemBox(1, static_cast<int16_t>(BoxType::Gold));
        ItemBoxManager::Instance()->SyncItemBoxAll(b.number);
    });
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[1].type == BoxType::Gold; }));
    // A gold box survives one hit of 1000 and breaks at the second.
    b.client->Run([] { ItemBoxManager::Instance()->GetItemBoxFromID(1)->OnDamage(2, 1000); });
    EXPECT_FALSE(b.client->Run([] { return ItemBoxManager::Instance()->GetItemBoxFromID(1)->IsRespornWait(); }));
    b.client->Run([] { ItemBoxManager::Instance()->GetItemBoxFromID(1)->OnDamage(2, 1000); });
    // Gone at once where it broke, before the master has answered; the drops come from it.
    EXPECT_TRUE(b.client->Run([] { return ItemBoxManager::Instance()->GetItemBoxFromID(1)->IsRespornWait(); }));
    EXPECT_TRUE(b.client->Run(Items).empty());
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 3; }));
    EXPECT_TRUE(a.client->Run([] { return ItemBoxManager::Instance()->GetItemBoxFromID(1)->IsRespornWait(); }));
    // After its waiting time the master brings it back, everywhere alike.
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && !v[1].waiting; }));
    EXPECT_EQ(b.client->Run([] { return ItemBoxManager::Instance()->GetItemBoxFromID(1)->GetHP(); }),
              ItemBox::GetMaxHPFromType(a.client->Run(Boxes)[1].type));
}

TEST_F(ItemRoomTest, LateJoinerSeesEveryStandingItemAndBox)
{
    Member& a = Join();
    Join();
    a.client->Run([] {
        ItemBoxManager::Instance()->GetItemBoxFromID(2)->_respawnTime = 1000;
        ItemManager::SpawnItemRequest(ItemType::TurboTimeUp, {-2, 0, 4}, 180);
        ItemManager::SpawnItemRequest(ItemType::ExAttackBomb, {5, 0, -3}, -1);
        ItemBoxManager::BreakRequest(2);
    });
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[2].waiting; }));
    int items = a.client->Run([] { return ItemManager::GetActiveItemCount(); });
    ASSERT_GE(items, 2);
    Member& d = Join();
    ASSERT_TRUE(AllAgree(Items, [&](auto& v) { return static_cast<int>(v.size()) == items; }));
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[2].waiting; }));
    // Lifetimes are taken over to the hundredth of a second.
    float master = a.client->Run([] { return ItemManager::Instance()->GetItemFromID(0)->GetDisableTimer(); });
    float joiner = d.client->Run([] { return ItemManager::Instance()->GetItemFromID(0)->GetDisableTimer(); });
    EXPECT_LE(joiner, master + 1e-3f);
    EXPECT_GT(joiner, master - 5);
}

TEST_F(ItemRoomTest, MasterLeavingHandsItemsAndBoxesOverIntact)
{
    Member& a = Join();
    Member& b = Join();
    Member& c = Join();
    a.client->Run([] {
        for (int i = 0; i < 3; ++i) ItemManager::SpawnItemRequest(ItemType::MoveSpeedUp, {i * 2.0f, 0, 0}, 45.0f * i);
        ItemBoxManager::BreakRequest(0);
    });
    ASSERT_TRUE(AllAgree(Boxes, [](auto& v) { return v.size() == kBoxes && v[0].waiting; }));
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() >= 3; }));
    Until([] { return false; }, 30);  // a second of the box's wait goes by
    const auto items = b.client->Run(Items);
    const float waited = b.client->Run([] { return ItemBoxManager::Instance()->GetItemBoxFromID(0)->GetStateTimer(); });
    ASSERT_GT(waited, 0.9f);
    ASSERT_LT(waited, kRespawnTime - 0.5f);

    Leave(a);
    ASSERT_TRUE(Until([&] { return b.client->Run([] { return ItemBoxManager::IsMasterClient(); }); }));
    EXPECT_EQ(b.client->Run(Items), items);
    EXPECT_EQ(c.client->Run(Items), items);
    // The box comes back when its wait is over, not a whole wait after the hand-over.
    const float handedOver = b.client->Run([] { return ItemBoxManager::Instance()->GetItemBoxFromID(0)->GetStateTimer(); });
    int frames = 0;
    ASSERT_TRUE(AllAgree(Boxes, [&](auto& v) { return ++frames && v.size() == kBoxes && !v[0].waiting; }));
    EXPECT_LT(frames * ClientThread::kFrame, kRespawnTime - handedOver + 1.0f);

    // The new master takes spawn requests and pickups; no slot is taken twice.
    c.client->Run([] { ItemManager::SpawnItemRequest(ItemType::LifeUp, {-4, 0, -4}, -1); });
    ASSERT_TRUE(AllAgree(Items, [&](auto& v) { return v.size() == items.size() + 1; }));
    auto after = c.client->Run(Items);
    EXPECT_EQ(after.back().id, static_cast<int16_t>(items.size()));
    c.client->Run([&] { ItemManager::GetItemRequest(items[0].id, c.number); });
    ASSERT_TRUE(AllAgree(Items, [&](auto& v) { return v.size() == items.size(); }));
}

TEST_F(ItemRoomTest, ForgedItemBoxAndShotCallsFromAMemberChangeNothing)
{
    Member& a = Join();
    Member& b = Join();
    RawRoomPeer& h = Hostile();
    a.client->Run([] {
        ItemManager::SpawnItemRequest(ItemType::LifeUp, {0, 0, 0}, -1);
        ItemManager::SpawnItemRequest(ItemType::ExAttackMine, {3, 0, 0}, -1);
    });
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 2; }));
    const auto items = a.client->Run(Items);
    const auto boxes = a.client->Run(Boxes);
    using common::CallTarget;
    using V16 = std::vector<int16_t>;
    // Master-only decisions, and a pickup in another member's name.
    h.Call("RPCRespawnItem", CallTarget::Others, {int16_t(5), int16_t(1), int64_t(0)});
    h.Call("RPCGetItem", CallTarget::All, {int16_t(0), int16_t(h.number)});
    h.Call("RPCGetItemRequest", CallTarget::MasterClient, {int16_t(0), b.number});
    h.Call("RPCSyncItem", CallTarget::Player, {V16{9}, V16{1}, V16{0}, std::vector<int64_t>{0}}, b.number);
    h.Call("RPCBreakItemBox", CallTarget::Others, {int16_t(1)});
    h.Call("RPCRespawnItemBox", CallTarget::Others, {int16_t(0), int16_t(2)});
    h.Call("RPCSyncItemBox", CallTarget::Player, {V16{}, V16{}}, b.number);
    // Then an honest request: once it is through, the others were dropped, not delayed.
    h.Call("RPCGetItemRequest", CallTarget::MasterClient, {int16_t(1), int16_t(h.number)});
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    EXPECT_EQ(a.client->Run(Items)[0], items[0]);
    EXPECT_EQ(a.client->Run(Boxes), boxes);
    EXPECT_EQ(b.client->Run(Boxes), boxes);
    for (ClientThread* client : Clients())
        EXPECT_EQ(client->Run(Picks), (std::vector<std::pair<int16_t, int16_t>>{{1, int16_t(h.number)}}));
}

TEST_F(ItemRoomTest, OutOfRangeCallsFromTheMasterChangeNothing)
{
    RawRoomPeer& h = Hostile();
    Member& a = Join();
    Member& b = Join();
    ASSERT_EQ(h.number, 1);
    const auto boxes = a.client->Run(Boxes);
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
        {"RPCGetItem", CallTarget::All, {int16_t(400), int16_t(2)}},
        {"RPCBreakItemBox", CallTarget::Others, {int16_t(kBoxes)}},
        {"RPCRespawnItemBox", CallTarget::Others, {int16_t(-3), int16_t(1)}},
        {"RPCRespawnItemBox", CallTarget::Others, {int16_t(0), int16_t(3)}},
        {"RPCSyncItemBox", CallTarget::Player, {V16{0, 1}, V16{1}}},
        {"RPCSyncItemBox", CallTarget::Player, {V16{0}, V16{7}}},
        {"RPCDisableShot", CallTarget::All, {int16_t(2), int16_t(20000), int16_t(0)}},
        {"RPCDisableShot", CallTarget::All, {int16_t(2), int16_t(0), int16_t(9)}},
    };
    for (ClientThread* client : Clients())
        client->Run([] { ShotManager::SetShot(2, 0, ShotManager::eShotType::Mine, {0, 1, 5}, {0, 0, 1}, 500); });
    for (auto& f : forged) h.Call(f.method, f.target, f.args, b.number);
    // An honest spawn from the master, as the marker.
    h.Call("RPCRespawnItem", CallTarget::Others, {int16_t(7), int16_t(2), here});
    ASSERT_TRUE(AllAgree(Items, [](auto& v) { return v.size() == 1; }));
    EXPECT_EQ(b.client->Run(Items)[0].id, 7);
    for (ClientThread* client : Clients()) EXPECT_EQ(client->Run(Boxes), boxes);
    for (ClientThread* client : Clients())
        EXPECT_EQ(client->Run([] { return ShotManager::GetShotFromID(2, 0, ShotManager::eShotType::Mine)->IsEndShot(); }),
                  false);
}
