// The game masters' tools in a real room: only a game master's client builds them, and its
// item button makes the room's master client spawn the eight items around the game master's
// tank; a player who is no game master gets neither the tools nor the items.
#include <gtest/gtest.h>

#include "common/WebApi.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/debug/UiDriver.h"
#include "game/web/MasterMode.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace game;
using testing_support::GameClient;
using testing_support::GameServers;

namespace {

bool InBattle(GameClient& c)
{
    return c.WaitFor([] { return Engine::Current().SceneName() == "inGame" && InGameObjectManager::GetMyPlayer(); }, 60);
}

// Open floor between the boxes, away from where the tanks start.
constexpr Vector3 kSpot{14, 0, -3};

}  // namespace

TEST(MasterModeFlow, OnlyAGameMasterGetsTheToolsAndItsItemsComeFromTheMasterClient)
{
    GameServers servers;
    // The operator marks the account before its first game login.
    webapi_test::RawReply made =
        webapi_test::Post(servers.web->Port(), common::web_call::Login.path, "userid=gm01&password=pw-gm01&the_key=test-key");
    const size_t at = made.headers.find("pomtaro_session=");
    ASSERT_NE(at, std::string::npos);
    webapi_test::Post(servers.web->Port(), common::web_call::Logout.path, "the_key=test-key", made.headers.substr(at, 16 + 32));
    ASSERT_EQ(servers.web->Admin({"gm", "gm01", "on"}), 0);
    GameClient host(servers.ClientSettings()), gm(servers.ClientSettings()), plain(servers.ClientSettings());
    ASSERT_TRUE(host.LogIn("neko41", "pw-neko"));
    ASSERT_TRUE(gm.LogIn("gm01", "pw-gm01"));
    ASSERT_TRUE(plain.LogIn("neko42", "pw-neko"));
    EXPECT_TRUE(gm.WaitFor([] { return UiDriver::Find("ButtonMasterMode") != nullptr; }));
    for (GameClient* c : {&host, &plain}) EXPECT_FALSE(c->Do([] { return MasterMode::Instance() != nullptr; }));

    ASSERT_TRUE(host.Click("ButtonCreateRoom"));
    ASSERT_TRUE(host.WaitPopup("ルーム作成"));
    ASSERT_TRUE(host.Type("InputRoomName", "GM部屋"));
    ASSERT_TRUE(host.ClosePopup("ButtonYES"));
    ASSERT_TRUE(InBattle(host));
    for (GameClient* c : {&gm, &plain}) {
        ASSERT_TRUE(c->ClickText("GM部屋", 60));
        ASSERT_TRUE(InBattle(*c));
    }
    ASSERT_TRUE(host.WaitFor([] { return InGameObjectManager::GetPlayerCount() == 3; }));
    EXPECT_TRUE(gm.Do([] { return MasterMode::Instance() != nullptr; }));
    EXPECT_FALSE(plain.Do([] { return MasterMode::Instance() != nullptr; }));
    const int before = host.Do([] { return ItemManager::GetActiveItemCount(); });

    // A player who is no game master asks anyway: its own client does not even send it.
    plain.Do([] { ItemManager::MasterModeSpawnItemRequest(ItemManager::eItemType::ExAttackBomb, kSpot, -1); });
    // The game master drives to the open spot and uses its panel.
    gm.Do([] { InGameObjectManager::GetMyPlayer()->SetForcePosAngle(kSpot, 0); });
    ASSERT_TRUE(gm.WaitFor([] { return (InGameObjectManager::GetMyPlayer()->GetTransform()->Position() - kSpot).Magnitude() < 1; }));
    ASSERT_TRUE(gm.Click("ButtonMasterMode"));
    ASSERT_TRUE(gm.Click("ButtonIngame"));
    ASSERT_TRUE(gm.ClickText("全アイテム"));
    ASSERT_TRUE(host.WaitFor([&] { return ItemManager::GetActiveItemCount() >= before + 8; }));
    host.FastForward(0.5f);
    EXPECT_EQ(host.Do([] { return ItemManager::GetActiveItemCount(); }), before + 8);
    // Every device shows them, around the game master's spot.
    EXPECT_TRUE(plain.WaitFor([&] { return ItemManager::GetActiveItemCount() == before + 8; }));
}
