// The whole road into online play: log in to the real web API, then the connection manager
// fetches its own real-time ticket and reaches the real room and chat services; the web
// logout ends online play and returns to the login scene.
#include <gtest/gtest.h>

#include "engine/net/RoomConnection.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/scenes/GameScenes.h"
#include "game/web/LoginScene.h"
#include "game/web/NetworkManager.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/WebApiTestServer.h"

using namespace game;
using Err = RealtimeNetworkManager::eErrorState;

TEST(OnlineLogin, TicketFromTheWebApiOpensBothServices)
{
    webapi_test::Server web;
    testing_support::ServerProcess room("room"), chat("chat");
    webapi_test::Client c(web, {{"room_address", room.Address()}, {"chat_address", chat.Address()}});
    ASSERT_EQ(c.LogIn("neko01", "pw-neko"), NetworkManager::ErrorType::None);
    RegisterGameScenes();
    GameObject::Create("RealtimeNetworkManager")->AddComponentWith<RealtimeNetworkManager>([](auto& m) {
        m._dontDestroyOnLoad = true;
    });
    GameObject::Create("MySceneManager")->AddComponentWith<MySceneManager>([](auto& m) { m._dontDestroyOnLoad = true; });
    RealtimeNetworkManager::SetRealtimeTicket("");  // nothing handed in: the manager asks the web API
    LoginScene::SetDisconnectFlag(false);

    auto& e = c.GetEngine();
    auto until = [&](auto done) {
        return testing_support::PumpUntil([&] { e.Step(1.0f / 30); }, done);
    };
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
    ASSERT_TRUE(until([] { return !RealtimeNetworkManager::IsBusy(); }));
    ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    EXPECT_EQ(engine::net::RoomConnection::Client().LocalPlayerName(), "neko01");
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToChat());
    ASSERT_TRUE(until([] { return !RealtimeNetworkManager::IsBusy(); }));
    ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    EXPECT_TRUE(RealtimeNetworkManager::IsConnectedChatServer());

    NetworkManager::Logout(true);
    ASSERT_TRUE(until([&] { return e.SceneName() == "login"; }));
    EXPECT_TRUE(LoginScene::t_isDisconnectGame);
    EXPECT_FALSE(engine::net::RoomConnection::Client().IsConnected());
    EXPECT_FALSE(NetworkManager::IsLogin());
}
