// A tank whose device loses the network for a few seconds stays in the battle: the room
// keeps its seat, the others see it stand still with its plate marked, and when it comes
// back it has the same number, life and kills, and counts the kill it made meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/TransportBackend.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/hud/PlayerUI.h"
#include "game/web/LoginScene.h"
#include "tests/integration/BattleClient.h"
#include "tests/integration/ProcessHarness.h"

using namespace game;
using testing_support::BattleClient;
using testing_support::ServerProcess;

namespace {

std::unique_ptr<BattleClient> Client(const ServerProcess& room, const std::string& login)
{
    BattleClient::Options o;
    o.roomAddress = room.Address();
    o.login = login;
    return std::make_unique<BattleClient>(o);
}

int16_t Number(BattleClient& c) { return c.Run([] { return InGameObjectManager::GetMyRealtimePlayerID(); }); }

// Tank n's kills and deaths as this device holds them: the same life has the same deaths.
std::pair<int, int> KillsAndDeaths(BattleClient& c, int16_t n)
{
    return c.Run([n] {
        Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(n);
        return p ? std::pair{p->GetKillCount(), static_cast<int>(p->GetDead())} : std::pair{-1, -1};
    });
}

// The login line of tank n's plate; on the client's own thread.
std::string LoginLineHere(int16_t n)
{
    Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(n);
    PlayerUI* plate = p ? p->_playerUI.Get() : nullptr;
    return plate && plate->_playerLoginID ? plate->_playerLoginID->text : std::string();
}
std::string LoginLine(BattleClient& c, int16_t n)
{
    return c.Run([n] { return LoginLineHere(n); });
}

}  // namespace

TEST(BattleReturn, ATankCutOffForFiveSecondsComesBackWithItsNumberLifeAndKills)
{
    // The service notices a silent member after two seconds.
    ServerProcess room("room", testing_support::Environment{{"POMTARO_PEER_TIMEOUT", "2"}});
    auto a = Client(room, "neko01"), b = Client(room, "neko02");
    ASSERT_TRUE(a->Enter("tunnel", true));
    ASSERT_TRUE(b->Enter("tunnel", false));
    for (BattleClient* c : {a.get(), b.get()})
        ASSERT_TRUE(c->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 2; }));
    const int16_t na = Number(*a), nb = Number(*b);
    for (BattleClient* c : {a.get(), b.get()})
        c->Run([] { PlayerManager::RequestRPCSetDisableSafezone(InGameObjectManager::GetMyRealtimePlayerID()); });
    ASSERT_TRUE(b->WaitFor([=] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->IsOnSafetyZone(); }));
    ASSERT_TRUE(a->WaitFor([=] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->IsOnSafetyZone(); }));
    b->Run([na] { InGameObjectManager::GetMyPlayer()->OnDamage(na, 5000); });
    ASSERT_TRUE(a->WaitFor([=] { return InGameObjectManager::GetMyPlayer()->GetKillCount() == 1; }));
    b->Run([] { InGameObjectManager::GetMyPlayer()->Respawn(); });
    ASSERT_TRUE(a->WaitFor([=] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->IsDead(); }));
    ASSERT_EQ(KillsAndDeaths(*a, na), (std::pair{1, 0}));

    a->Run([] { engine::Engine::Current().Get<engine::net::EnetTransportBackend>()->Cut().For(5); });
    // Meanwhile b dies by a's hand: a's device counts it once it is back.
    const std::string away = "@neko01" + std::string(PlayerUI::t_awayMark);
    ASSERT_TRUE(b->WaitFor([=] { return LoginLineHere(na) == away; }, 10)) << LoginLine(*b, na);
    EXPECT_EQ(b->Run([] { return engine::net::RoomConnection::Client().MasterNumber(); }), nb) << "at once";
    b->Run([na] { InGameObjectManager::GetMyPlayer()->OnDamage(na, 5000); });
    ASSERT_TRUE(a->WaitFor([] { return engine::net::RoomConnection::Client().IsReturning(); }, 10));

    ASSERT_TRUE(a->WaitFor([] { return engine::net::RoomConnection::Client().Returns() == 1; }, 20));
    EXPECT_EQ(Number(*a), na);
    ASSERT_TRUE(a->WaitFor([=] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->IsDead(); }));
    EXPECT_EQ(KillsAndDeaths(*a, na), (std::pair{2, 0}));
    EXPECT_FALSE(a->Run([] { return InGameObjectManager::GetMyPlayer()->IsDead(); }));
    ASSERT_TRUE(b->WaitFor([=] { return LoginLineHere(na) == "@neko01"; }));
    EXPECT_EQ(KillsAndDeaths(*b, na), (std::pair{2, 0}));
    EXPECT_EQ(KillsAndDeaths(*b, nb), (std::pair{0, 2}));
    EXPECT_EQ(b->Run([] { return InGameObjectManager::GetPlayerCount(); }), 2) << "no leave";
    EXPECT_EQ(a->Run([] { return engine::net::RoomConnection::Client().MasterNumber(); }), nb) << "not back";
    EXPECT_FALSE(a->Run([] { return LoginScene::t_isDisconnectGame; }));
}
