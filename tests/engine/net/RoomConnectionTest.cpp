#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/net/RoomConnection.h"

using namespace engine;

TEST(RoomConnection, SceneLoadsHoldRoomMessagesUntilTheNewSceneHasRunAFrame)
{
    Engine e;
    Scenes::Register("netA", [] { GameObject::Create("a"); });
    ASSERT_TRUE(e.LoadSceneNow("netA"));
    auto& net = net::RoomConnection::Current();
    EXPECT_EQ(&SceneLoader::Current(), static_cast<SceneLoader*>(&net)) << "the room network loads scenes";
    auto& client = net::RoomConnection::Client();
    ASSERT_TRUE(client.IsMessageQueueRunning());

    SceneLoader::Current().LoadLevel("netA");
    EXPECT_FALSE(client.IsMessageQueueRunning());
    long loads = e.SceneLoadCount();
    e.Step(1.0f / 30);  // the load happens at the end of this frame
    EXPECT_EQ(e.SceneLoadCount(), loads + 1);
    EXPECT_FALSE(client.IsMessageQueueRunning());
    e.Step(1.0f / 30);  // the new scene's objects start and run once
    EXPECT_TRUE(client.IsMessageQueueRunning());
}
