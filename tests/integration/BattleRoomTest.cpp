// Tanks in a room of the real room service, two to four headless clients on their own threads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/RoomProtocol.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/Transport.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/MainGameInput.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerCharacter.h"
#include "game/battle/SpawnPoint.h"
#include "game/battle/PlayerManager.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/online/RealtimeNetworkManager.h"
#include "tests/integration/BattleClient.h"
#include "tests/integration/ProcessHarness.h"

using namespace game;
using testing_support::BattleClient;
using testing_support::ServerProcess;

namespace {

// A copy of one tank's values, taken in a single job, so the test thread can compare them later
// while the client goes on playing. The defaults describe a tank that is not there.
struct TankView {
    Vector3 pos;
    float angle = 0;
    int hp = 0, kills = 0;
    int16_t rate = 0;
    uint32_t deaths = 0;
    bool dead = false, onSafety = true, exists = false;
};

// What a client sees of tank number n.
TankView See(BattleClient& c, int16_t n)
{
    return c.Run([n] {
        TankView v;
        // An unknown number leaves the defaults, and exists stays false; tests look at that flag
        // to tell a missing tank from one with no life.
        if (Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(n)) {
            // The values are matched to the fields by position, so this order has to follow
            // TankView. GetDead fills the count of deaths and IsDead the flag.
            v = {p->GetTransform()->Position(), p->GetAngleY(), p->GetHP(), p->GetKillCount(), p->GetPlayerRate(),
                 p->GetDead(), p->IsDead(), p->IsOnSafetyZone(), true};
        }
        return v;
    });
}

int16_t Number(BattleClient& c) { return c.Run([] { return InGameObjectManager::GetMyRealtimePlayerID(); }); }
int Count(BattleClient& c) { return c.Run([] { return InGameObjectManager::GetPlayerCount(); }); }
std::string Feed(BattleClient& c)
{
    // The text is returned as a string of its own, so the test reads it without touching the
    // client's label.
    return c.Run([] { return IngameBottomInfo::Instance()->_showText->text; });
}
// The local tank leaves the safe zone, as it does when it drives out of it.
void LeaveSafety(BattleClient& c)
{
    // The request is a remote call, so the other devices learn of it later; tests wait for the
    // flag on each device they rely on.
    c.Run([] { PlayerManager::RequestRPCSetDisableSafezone(InGameObjectManager::GetMyRealtimePlayerID()); });
}

class BattleRoomTest : public ::testing::Test {
protected:
    // Only starts the client at the lobby scene. It joins nothing until the test calls Enter.
    std::unique_ptr<BattleClient> Client(const std::string& login, int16_t character = 0, int16_t rate = 1500)
    {
        BattleClient::Options o;
        o.roomAddress = room.Address();
        o.login = login;
        o.character = character;
        o.rate = rate;
        return std::make_unique<BattleClient>(o);
    }
    // Everyone sees n tanks.
    void AllSee(std::initializer_list<BattleClient*> clients, int n)
    {
        // The clients are waited for one after another, each with its own deadline. ASSERT_TRUE
        // ends this helper, not the calling test.
        for (BattleClient* c : clients)
            ASSERT_TRUE(c->WaitFor([n] { return InGameObjectManager::GetPlayerCount() == n; }))
                << c->GetOptions().login << " sees " << Count(*c);
    }

    // Every test gets a room service of its own. As a fixture member it outlives the clients,
    // which are locals of the test body and stop first.
    ServerProcess room{"room"};
};

}  // namespace

// Follows one tank from driving to standing still on two devices, then brings in a third client to
// see whether the tank is handed over to someone who never saw it move.
TEST_F(BattleRoomTest, EachSeesEveryTankAndReplicasFollowTheirOwners)
{
    auto a = Client("neko01", 0), b = Client("neko02", 3);
    // Enter returns only when the room is entered and the tank stands, so the room exists by the
    // time B joins it.
    ASSERT_TRUE(a->Enter("battle", true));
    ASSERT_TRUE(b->Enter("battle", false));
    AllSee({a.get(), b.get()}, 2);
    // Each client reports its own number; the test then uses these numbers to find the same tank
    // on any device.
    int16_t na = Number(*a), nb = Number(*b);
    EXPECT_NE(na, nb);
    EXPECT_EQ(See(*b, na).exists, true);
    EXPECT_EQ(b->Run([na] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->GetCharacterType(); }),
              PlayerCharacter::eCharacterType::SenshaSironeko);

    // A drives for a second and a half, then stops; B's copy arrives where A stopped.
    a->Run([] { MainGameInput::Instance()->_moveVec = {0.6f, 0.8f, 0}; });
    // The stick vector has length 1, as 0.36 + 0.64 = 1. Waiting for a position rather than a time
    // keeps the test independent of how fast the machine runs.
    ASSERT_TRUE(a->WaitFor([na] {
        return InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->GetTransform()->Position().z > 5;
    }));
    // On the way the copy trails its owner by at most what a few sends leave open.
    TankView owner = See(*a, na), copy = See(*b, na);
    // The two views are taken one after the other while A still drives, so the bound also has to
    // cover the frames between them.
    EXPECT_LT((owner.pos - copy.pos).Magnitude(), 3.0f);
    a->Run([] { MainGameInput::Instance()->_moveVec = {}; });
    // The position is read again only once the tank rests; taken earlier, it would be a point A
    // drives past and the copy would not settle there.
    ASSERT_TRUE(a->WaitFor([na] { return InGameObjectManager::GetMyPlayer()->GetState() == Player::eState::Wait; }));
    owner = See(*a, na);
    // owner and na can be captured by reference because WaitFor blocks this thread until the
    // polling job has run.
    ASSERT_TRUE(b->WaitFor([&] {
        Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(na);
        return (p->GetTransform()->Position() - owner.pos).Magnitude() < 0.03f;
    })) << "copy at " << See(*b, na).pos.x << "," << See(*b, na).pos.z << " owner at " << owner.pos.x << "," << owner.pos.z;
    EXPECT_NEAR(See(*b, na).angle, owner.angle, 0.2f);

    // A latecomer gets every standing tank where it stands, from the join sync.
    auto c = Client("neko03", 4);
    ASSERT_TRUE(c->Enter("battle", false));
    AllSee({a.get(), b.get(), c.get()}, 3);
    // A has not been driven since its resting position was read, so the same owner.pos still
    // serves as the reference for C.
    ASSERT_TRUE(c->WaitFor([&] {
        Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(na);
        return p && (p->GetTransform()->Position() - owner.pos).Magnitude() < 0.03f;
    }));
    // The status is matched as plain text, so these checks depend on the order of its fields and
    // on there being no spaces between them.
    for (BattleClient* x : {a.get(), b.get(), c.get()}) {
        std::string status = x->Status();
        EXPECT_NE(status.find(R"("room":"battle")"), std::string::npos) << status;
        // A created the room, so it alone should report itself as master.
        EXPECT_NE(status.find(R"("players":3,"master":)" + std::string(x == a.get() ? "true" : "false")), std::string::npos)
            << status;
        // Every client reports its own tank here, so the expected number differs from one to the
        // next while the life is the full 1000 for all three.
        EXPECT_NE(status.find(R"("myPlayer":{"number":)" + std::to_string(Number(*x)) + R"(,"hp":1000,"maxHp":1000,)"),
                  std::string::npos)
            << status;
    }
}

// Lets B be killed by A and compares the outcome on three devices, including C, which has no part
// in the fight.
TEST_F(BattleRoomTest, AKillMovesBothRatingsAndBothFeedsIdenticallyEverywhere)
{
    // The ratings differ on purpose, 1000 against 1200, so that the change depends on who beats
    // whom. C keeps the default of 1500.
    auto a = Client("neko01", 0, 1000), b = Client("neko02", 1, 1200), c = Client("neko03", 2);
    ASSERT_TRUE(a->Enter("duel", true));
    ASSERT_TRUE(b->Enter("duel", false));
    ASSERT_TRUE(c->Enter("duel", false));
    AllSee({a.get(), b.get(), c.get()}, 3);
    int16_t na = Number(*a), nb = Number(*b);
    LeaveSafety(*a);
    LeaveSafety(*b);
    for (BattleClient* x : {a.get(), b.get(), c.get()})
        ASSERT_TRUE(x->WaitFor([=] {
            // Both flags have to reach all three devices before the blow, so that each of them
            // judges or shows the kill from the same state.
            return !InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->IsOnSafetyZone() &&
                   !InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->IsOnSafetyZone();
        }));

    // A's shot meets B: B's own device judges it and tells everyone.
    b->Run([na] { InGameObjectManager::GetMyPlayer()->OnDamage(na, 5000); });
    for (BattleClient* x : {a.get(), b.get(), c.get()}) {
        // Only the death is waited for. The values below are read straight afterwards, so ratings,
        // kills and deaths must be in place by the time a device shows the tank as dead.
        ASSERT_TRUE(x->WaitFor([=] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->IsDead(); }))
            << x->GetOptions().login;
        TankView killer = See(*x, na), victim = See(*x, nb);
        // The killer goes from 1000 to 1024 and the victim from 1200 to 1177: a gain of 24 against
        // a loss of 23, so the two changes are not mirror images.
        EXPECT_EQ(killer.rate, 1024) << x->GetOptions().login;
        EXPECT_EQ(killer.kills, 1) << x->GetOptions().login;
        EXPECT_EQ(victim.rate, 1177) << x->GetOptions().login;
        // A blow of 5000 is far more than the tank's life, and the life shown must stop at 0
        // instead of going negative.
        EXPECT_EQ(victim.hp, 0) << x->GetOptions().login;
        EXPECT_EQ(victim.deaths, 1u) << x->GetOptions().login;
    }
    // The newest line of every feed (the older ones tell who entered after whom).
    for (BattleClient* x : {a.get(), b.get(), c.get()}) {
        std::string feed = Feed(*x);
        // The text ends with a line break. Without dropping it, rfind would find that last break
        // and the newest line would come out empty. With a single line rfind gives npos, and npos
        // + 1 is 0, so the whole text is taken.
        feed.pop_back();
        EXPECT_EQ(feed.substr(feed.rfind('\n') + 1), "<color=yellow>[ねこneko01@neko01] が [ねこneko02@neko02] を倒した！</color>")
            << x->GetOptions().login;
    }

    // B continues: it comes back alive on every device.
    b->Run([] { InGameObjectManager::GetMyPlayer()->Respawn(); });
    for (BattleClient* x : {a.get(), b.get(), c.get()})
        ASSERT_TRUE(x->WaitFor([=] {
            // The tank is looked up by the same number as before its death; coming back does not
            // give it a new one.
            Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(nb);
            return !p->IsDead() && p->GetHP() == 1000;
        }));
}

// Fires one real shot through the input and checks the damage on both devices, in contrast to the
// kill test, which calls OnDamage directly.
TEST_F(BattleRoomTest, AShotHurtsATankOnlyThroughItsOwnDevice)
{
    auto a = Client("neko01"), b = Client("neko02", 2);
    ASSERT_TRUE(a->Enter("range", true));
    ASSERT_TRUE(b->Enter("range", false));
    AllSee({a.get(), b.get()}, 2);
    int16_t na = Number(*a), nb = Number(*b);
    LeaveSafety(*a);
    LeaveSafety(*b);
    // B stands six units in front of A, who faces it.
    a->Run([] {
        Player* me = InGameObjectManager::GetMyPlayer();
        me->SetForcePosAngle({0, 0, -3}, 0);
        // Sends the new place at once, since the tank will not move by itself afterwards.
        me->SyncTransForm();
    });
    b->Run([] { InGameObjectManager::GetMyPlayer()->SetForcePosAngle({0, 0, 3}, 180); });
    // Transforms travel unreliably; a tank standing still sends none, so B repeats its own.
    ASSERT_TRUE(testing_support::PumpUntil([&] { b->Run([] { InGameObjectManager::GetMyPlayer()->SyncTransForm(); }); },
                                           [&] {
                                               // Asked on A's device, because the shot is fired
                                               // there and needs B's copy in place. The check
                                               // allows a little less than the exact 3, and the
                                               // flag is asked in the same job so both hold in one
                                               // frame.
                                               return a->Run([=] {
                                                   Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(nb);
                                                   return !p->IsOnSafetyZone() && p->GetLastSyncPosition().z > 2.9f;
                                               });
                                           },
                                           30));
    // The hit is judged on B's device, so A's change of zone must have arrived there as well.
    ASSERT_TRUE(b->WaitFor([=] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->IsOnSafetyZone(); }));

    // Goes through the same handler as the fire button, so the shot is made and announced the way
    // the game does it.
    a->Run([] { MainGameInput::Instance()->OnPushFireButton(); });
    for (BattleClient* x : {a.get(), b.get()})
        ASSERT_TRUE(x->WaitFor([=] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->GetHP() < 1000; }))
            << x->GetOptions().login;
    // Read after both devices have shown the hit, so a shot that also hurt its owner on the way
    // would show here.
    EXPECT_EQ(See(*a, na).hp, 1000) << "the shooter is untouched";
    // Both devices show the life B's device decided (B recharges meanwhile, so close to it).
    EXPECT_NEAR(See(*a, nb).hp, See(*b, nb).hp, 40);
}

TEST_F(BattleRoomTest, AMemberLeavingRemovesExactlyItsTank)
{
    auto a = Client("neko01"), b = Client("neko02"), c = Client("neko03");
    ASSERT_TRUE(a->Enter("meet", true));
    ASSERT_TRUE(b->Enter("meet", false));
    ASSERT_TRUE(c->Enter("meet", false));
    AllSee({a.get(), b.get(), c.get()}, 3);
    int16_t na = Number(*a), nb = Number(*b), nc = Number(*c);
    c->Run([] { engine::net::RoomConnection::Client().LeaveRoom(); });
    AllSee({a.get(), b.get()}, 2);
    for (BattleClient* x : {a.get(), b.get()}) {
        EXPECT_FALSE(See(*x, nc).exists);
        EXPECT_TRUE(See(*x, na).exists);
        EXPECT_TRUE(See(*x, nb).exists);
        EXPECT_NE(Feed(*x).find("[ねこneko03@neko03]が退出しました。"), std::string::npos) << Feed(*x);
    }
}

TEST_F(BattleRoomTest, ForgedAndOutOfRangeMessagesChangeNothingOnAnyDevice)
{
    auto a = Client("neko01"), b = Client("neko02");
    ASSERT_TRUE(a->Enter("guarded", true));
    ASSERT_TRUE(b->Enter("guarded", false));
    AllSee({a.get(), b.get()}, 2);
    int16_t na = Number(*a), nb = Number(*b);

    // A hostile member: a bare connection with a tank of its own, speaking raw calls.
    namespace room = common::room;
    using common::CallTarget;
    auto t = engine::net::Transport::CreateEnet(10000);
    ASSERT_TRUE(t->Connect(this->room.Address()));
    common::PropertyMap props{{"n", std::string("わる")}, {"l", std::string("neko09")}, {"c", int16_t(1)},
                              {"r", int16_t(1500)},        {"w", int32_t(0)},          {"m", int32_t(0)}};
    auto hello = room::Encode(room::Hello{"pomtaro-room", RealtimeNetworkManager::t_networkVersion,
                                          testing_support::SignedTicket("neko09"), props});
    int16_t me = -1;
    bool joinSent = false;
    auto pump = [&] {
        t->Service(0, [&](const engine::net::Transport::Event& e) {
            if (e.type == engine::net::Transport::EventType::Connected) t->Send(hello);
            if (e.type != engine::net::Transport::EventType::Received) return;
            if (e.bytes[0] == static_cast<uint8_t>(room::Kind::RoomList) && !joinSent) {
                t->Send(room::Encode(room::JoinRoom{"guarded", ""}));
                joinSent = true;
            }
            if (auto j = room::Decode<room::Joined>(e.bytes, e.size)) me = j->localNumber;
        });
    };
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return me > 0; }));
    AllSee({a.get(), b.get()}, 3);
    auto call = [&](const char* method, common::ValueList args) {
        t->Send(room::Encode(room::CallRequest{static_cast<uint16_t>(common::FindRemoteCall(method)), CallTarget::All, 0,
                                               std::move(args)}));
    };
    // About other tanks: its own number is not theirs.
    call("RPCDead", {na, me});
    call("RPCSyncHPAndDamage", {nb, int16_t(1000), int16_t(1), int16_t(999)});
    call("RPCRespawn", {na, int64_t(0)});
    call("RPCJump", {nb});
    // About its own tank, out of range: no such shot number or type, no such state.
    call("RPCShoot", {me, int16_t(20000), int16_t(0), int64_t(0), int64_t(0), int16_t(500)});
    call("RPCShoot", {me, int16_t(1), int16_t(42), int64_t(0), int64_t(0), int16_t(500)});
    call("RPCChangeState", {me, int16_t(99), int64_t(0)});
    // And values past what a tank can reach, bounded.
    call("RPCSyncHPAndDamage", {me, int16_t(32000), int16_t(32000), int16_t(-5)});
    call("RPCJoinSync", {me, int64_t(0), int16_t(-300), int16_t(32000), int16_t(32000), int32_t(1), int32_t(2),
                         -5.0f, 1e9f, int16_t(-4), false});
    // Then one honest message, to know the others have been dealt with.
    call("RPCSetDisableSafezone", {me});
    for (BattleClient* x : {a.get(), b.get()}) {
        ASSERT_TRUE(x->WaitFor([&] {
            pump();
            Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(me);
            return p && !p->IsOnSafetyZone();
        })) << x->GetOptions().login;
        TankView va = See(*x, na), vb = See(*x, nb), vm = See(*x, me);
        EXPECT_FALSE(va.dead);
        EXPECT_EQ(va.hp, 1000);
        EXPECT_EQ(vb.hp, 1000);
        EXPECT_EQ(va.rate, 1500);
        EXPECT_FALSE(vm.dead);
        EXPECT_LE(vm.hp, 2500);
        EXPECT_GE(vm.rate, 0);
        EXPECT_GE(x->Run([] { return PlayerManager::Instance()->RefusedMessages(); }), 3u) << "shots and state refused";
        EXPECT_TRUE(x->Run([me] {
            Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(me);
            return p->GetMoveSpeed() <= Player::MaxReachableMoveSpeed() && p->GetLifeChargeRate() >= 0 &&
                   p->GetState() != Player::eState::Attack;
        })) << x->GetOptions().login;
    }
    t->Disconnect();
}

TEST_F(BattleRoomTest, JoinersAppearOnPointsNoOtherTankHolds)
{
    std::vector<std::unique_ptr<BattleClient>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(Client("neko1" + std::to_string(i), int16_t(i % 5)));
        ASSERT_TRUE(clients.back()->Enter("spawns", i == 0));
    }
    std::vector<BattleClient*> all;
    for (auto& c : clients) all.push_back(c.get());
    for (BattleClient* c : all)
        ASSERT_TRUE(c->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 6; }));
    // Each owner's tank where its owner has it, and every copy where the first client sees it.
    auto apart = [&] {
        std::vector<Vector3> owned;
        for (BattleClient* c : all) owned.push_back(c->Run([] { return InGameObjectManager::GetMyPlayer()->GetPosition(); }));
        for (size_t i = 0; i < owned.size(); ++i)
            for (size_t j = i + 1; j < owned.size(); ++j) {
                const float dx = owned[i].x - owned[j].x, dz = owned[i].z - owned[j].z;
                if (dx * dx + dz * dz < SpawnPoint::t_clearance * SpawnPoint::t_clearance) return false;
            }
        return true;
    };
    EXPECT_TRUE(testing_support::PumpUntil([] {}, apart, 15)) << "two tanks on one spawn point";
}
