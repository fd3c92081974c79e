// The whole game client in a battle loses its network for a while: it shows "再接続中…"
// and plays on once it is back; past the seat's window, or banned meanwhile, it goes the
// one way a lost connection goes (the login and its notice).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/TransportBackend.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/web/LoginScene.h"
#include "game/web/Networking.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace testing_support;

namespace {

constexpr const char* kLostNotice = "サーバーとの接続が切れました。";

bool InBattle() { return engine::Engine::Current().SceneName() == "inGame"; }
bool AtLogin() { return engine::Engine::Current().SceneName() == "login"; }
const engine::net::RoomClient& Room() { return engine::net::RoomConnection::Client(); }

// Logs in as id and makes a room of its own: the client is in its battle.
void IntoBattle(GameClient& c, const std::string& id)
{
    ASSERT_TRUE(c.WaitLoginMain());
    ASSERT_TRUE(c.LogIn(id, "pw-" + id));
    ASSERT_TRUE(c.WaitLobbyMain() && c.Click("ButtonCreateRoom") && c.WaitPopup("ルーム作成"));
    ASSERT_TRUE(c.Type("InputRoomName", "トンネル") && c.ClosePopup("ButtonYES"));
    ASSERT_TRUE(c.WaitFor(InBattle));
}

void CutFor(GameClient& c, double seconds)
{
    c.Do([seconds] { engine::Engine::Current().Get<engine::net::EnetTransportBackend>()->Cut().For(seconds); });
}

}  // namespace

TEST(SeatReturnFlow, ABattleCutOffForFiveSecondsShowsTheNoticeThenGoesOn)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    IntoBattle(c, "neko21");
    const int16_t number = c.Do([] { return Room().LocalNumber(); });
    CutFor(c, 5);
    ASSERT_TRUE(c.WaitFor([] { return Room().IsReturning(); }, 10));
    EXPECT_EQ(c.Do([] { return game::Networking::Instance()->_showText->text; }),
              game::RealtimeNetworkManager::t_returningNotice);
    EXPECT_TRUE(c.Do([] { return game::Networking::Instance()->GetGameObject()->ActiveSelf(); }));
    ASSERT_TRUE(c.WaitFor([] { return Room().Returns() == 1; }, 20));
    EXPECT_EQ(c.Do([] { return Room().LocalNumber(); }), number);
    EXPECT_TRUE(c.WaitFor([] { return !game::Networking::Instance()->GetGameObject()->ActiveSelf(); }, 5))
        << "the notice goes with the drop";
    c.FastForward(2);
    EXPECT_TRUE(c.Do(InBattle));
    EXPECT_FALSE(c.Do([] { return game::LoginScene::t_isDisconnectGame; }));
}

TEST(SeatReturnFlow, PastTheSeatsWindowTheClientLandsAtTheLoginWithTheNotice)
{
    GameServers servers({}, {{"POMTARO_SEAT_TTL", "2"}});
    GameClient c(servers.ClientSettings());
    IntoBattle(c, "neko22");
    CutFor(c, 9);
    ASSERT_TRUE(c.WaitFor([] { return Room().IsReturning(); }, 10));
    ASSERT_TRUE(c.WaitFor(AtLogin, 30));
    EXPECT_EQ(c.Do([] { return Room().Returns(); }), 0);
    EXPECT_TRUE(c.WaitPopup(kLostNotice)) << testing::PrintToString(c.Popups());
}

TEST(SeatReturnFlow, ABanDuringTheDropLeavesNoWayBack)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    IntoBattle(c, "bad21");
    CutFor(c, 6);
    ASSERT_EQ(servers.web->Admin({"ban", "bad21", "2099-01-01 00:00:00"}), 0);
    ASSERT_TRUE(c.WaitFor([] { return Room().IsReturning(); }, 10));
    ASSERT_TRUE(c.WaitFor(AtLogin, 30));
    EXPECT_EQ(c.Do([] { return Room().Returns(); }), 0) << "the seat's token is worth nothing without a ticket";
    // The web API's refusal of a fresh ticket tells the ban, with its end.
    EXPECT_TRUE(c.WaitPopup("このIDはゲームの利用を制限されています。\n2099-01-01 00:00:00まで"))
        << testing::PrintToString(c.Popups());
}

TEST(SeatReturnFlow, ADropAfterTheFirstTicketExpiredStillComesBackWithAFreshOne)
{
    GameServers servers(std::map<std::string, std::string>{{"ticket_lifetime", "2"}});
    GameClient c(servers.ClientSettings());
    IntoBattle(c, "neko23");
    const int16_t number = c.Do([] { return Room().LocalNumber(); });
    // The ticket the battle was entered with is void by now.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    CutFor(c, 5);
    ASSERT_TRUE(c.WaitFor([] { return Room().IsReturning(); }, 10));
    ASSERT_TRUE(c.WaitFor([] { return Room().Returns() == 1; }, 20)) << testing::PrintToString(c.Popups());
    EXPECT_EQ(c.Do([] { return Room().LocalNumber(); }), number);
    c.FastForward(2);
    EXPECT_TRUE(c.Do(InBattle));
    EXPECT_FALSE(c.Do([] { return game::LoginScene::t_isDisconnectGame; }));
}
