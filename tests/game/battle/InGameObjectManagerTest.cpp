// The registry's lookups and nearest-tank search, and the player messages' receivers.
#include <limits>

#include "engine/net/RoomView.h"
#include "tests/game/battle/TankFixture.h"

using namespace game;
using game::test::TankFixture;

TEST_F(TankFixture, NearestTankByLastReceivedPositionsFirstOfEqualsWins)
{
    float d = 0;
    // With no other tank the result is null and the distance is overwritten with the largest
    // float, so a caller comparing distances sees nothing near.
    EXPECT_EQ(InGameObjectManager::GetNearPlayer(me, d), nullptr);
    EXPECT_EQ(d, std::numeric_limits<float>::max());
    Vector3 at = me->GetTransform()->Position();
    Player* a = Replica(2);
    Player* b = Replica(3);
    a->RPCUpdateTransform(Pack(at + Vector3{10, 0, 0}, 0));
    b->RPCUpdateTransform(Pack(at + Vector3{0, 0, -10}, 0));
    // Both tanks are 10 away, one along x and one along -z; the first registered is kept.
    EXPECT_EQ(InGameObjectManager::GetNearPlayer(me, d), a);
    // The position has been through Pack, so the distance is compared with a small tolerance.
    EXPECT_NEAR(d, 10, 0.02f);
    Player* c = Replica(4);
    c->RPCUpdateTransform(Pack(at + Vector3{0, 4, 0}, 0));
    // Height counts in the distance: 4 straight up beats 10 along the ground.
    EXPECT_EQ(InGameObjectManager::GetNearPlayer(me, d), c);
    EXPECT_EQ(InGameObjectManager::GetNearPlayer(1, at + Vector3{10, 0, 0}, d), a) << "from a point, skipping number 1";
    // The point is tank 4's own place. With that tank skipped, the local one is 4 away and tank 2
    // about 10.8.
    EXPECT_EQ(InGameObjectManager::GetNearPlayer(4, at + Vector3{0, 4, 0}, d), me) << "skipping number 4";

    EXPECT_EQ(InGameObjectManager::GetPlayerFromLoginID("p3"), b);
    // Login names are compared with case.
    EXPECT_EQ(InGameObjectManager::GetPlayerFromLoginID("P3"), nullptr);
    EXPECT_EQ(InGameObjectManager::GetPlayerNameFromRealtimePlayerID(3), "ねこ3");
    EXPECT_EQ(InGameObjectManager::GetPlayerNameFromRealtimePlayerID(9), "");
    EXPECT_EQ(InGameObjectManager::GetMyRealtimePlayerID(), 1);
    EXPECT_EQ(InGameObjectManager::GetPlayerCount(), 4);
}

TEST_F(TankFixture, MemberLeavingRemovesExactlyItsTank)
{
    Player* a = Replica(2);
    Player* b = Replica(3);
    engine::net::RoomPlayer gone;
    gone.number = 2;
    PlayerManager::Instance()->OnPlayerLeft(gone);
    Frames(1);
    // The old pointer must not be followed any more; wrapping it in a Ref asks whether the object
    // still lives.
    EXPECT_FALSE(Ref<Player>(a)) << "destroyed";
    EXPECT_EQ(InGameObjectManager::GetPlayerFromRealtimePlayerID(2), nullptr);
    EXPECT_EQ(InGameObjectManager::GetPlayerFromRealtimePlayerID(3), b);
    EXPECT_EQ(InGameObjectManager::GetPlayerCount(), 2);
    PlayerManager::ForceRemovePlayer(3);
    Frames(1);
    // The forced removal needs no leaving message and ends the same way, with just the local tank
    // listed.
    EXPECT_EQ(InGameObjectManager::GetPlayerList(), std::vector<Player*>{me});
}

TEST_F(TankFixture, MessagesAboutATankAreTakenOnlyFromItsOwnerAndInRange)
{
    Player* other = Replica(2);
    PlayerManager* pm = PlayerManager::Instance();
    // Outside a delivery there is no sender, and on this device only tank 1 is ours to send.
    pm->RPCSyncHPAndDamage(2, 1000, 1, 999);
    pm->RPCDead(2, 1);
    PlayerManager::RequestRPCDead(2, 1);
    EXPECT_EQ(other->GetHP(), 1000);
    EXPECT_FALSE(other->IsDead());
    // The refused deaths named tank 1 as the killer, which must earn it no kill.
    EXPECT_EQ(me->GetKillCount(), 0);

    // From the owner: values out of range change nothing, or are bounded.
    PlayerManager::RequestRPCShoot(1, 10000, 0, 0, 0, 500);
    PlayerManager::RequestRPCShoot(1, 3, 9, 0, 0, 500);
    PlayerManager::RequestRPCShoot(1, -1, 0, 0, 0, 500);
    // Each of the three shots has one bad value: number 10000, type 9 and number -1.
    EXPECT_NE(me->GetState(), Player::eState::Attack);
    PlayerManager::RequestRPCChangeState(1, 7, 0);
    EXPECT_NE(static_cast<int>(me->GetState()), 7);
    // Life values are bounded, not refused: 30000 comes down to 2500 for both the maximum and the
    // current life.
    PlayerManager::RequestRPCSyncHPAndDamage(1, 30000, 30000, -20);
    EXPECT_EQ(me->GetMaxHP(), 2500);
    EXPECT_EQ(me->GetHP(), 2500);
    // At the low end the maximum stops at 1 and life at 0, so the maximum can't become a zero
    // divisor.
    PlayerManager::RequestRPCSyncHP(1, 0, -4);
    EXPECT_EQ(me->GetMaxHP(), 1);
    EXPECT_EQ(me->GetHP(), 0);
    // Seven messages up to here changed nothing: three about tank 2, three shots and one state. At
    // least six must have been counted.
    EXPECT_GE(pm->RefusedMessages(), 6u);

    // Messages for a number without a tank are dropped.
    pm->RPCJump(9);
    PlayerManager::RequestRPCJump(9);
}

TEST(RoomCallRanges, AreTheTanksOwn)
{
    namespace rpc = common::rpc;
    const auto shot = rpc::Shoot::Ranges()[1];
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->lowest, 0);
    EXPECT_EQ(shot->highest, Player::t_maxShotCount);
    const auto state = rpc::ChangeState::Ranges()[1];
    ASSERT_TRUE(state);
    EXPECT_EQ(state->lowest, static_cast<int>(Player::eState::Wait));
    EXPECT_EQ(state->highest, static_cast<int>(Player::eState::Dead));
}
