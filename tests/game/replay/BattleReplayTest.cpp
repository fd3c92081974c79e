// A replay in the battle scene on one device: the recorded tanks arrive on the recording's
// clock times the pace, the camera follows the asked-for tank and N and B switch it, P
// pauses the battle and its clock, recorded chat lines reach the chat panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/net/RoomConnection.h"
#include "engine/platform/ClientEngine.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/Player.h"
#include "game/online/ChatMessageParser.h"
#include "game/online/ChatUIManagement.h"
#include "game/replay/BattleReplay.h"
#include "game/scenes/GameScenes.h"
#include "tests/support/BattleFile.h"

using namespace game;
using namespace common;
using testing_support::RecordedMember;

namespace {

constexpr float kFrame = 1.0f / 30;

struct ReplayScene : ::testing::Test {
    std::string dir = ::testing::TempDir() + "/battle-replay-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::unique_ptr<ClientEngine> engine;

    void SetUp() override
    {
        common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::vector<recording::BattleEvent> battle = {
            {0, RecordedMember(1, "tama", 0)},
            {0, room::MasterChanged{1}},
            {1000, RecordedMember(2, "mike", 1)},
            {2000, RecordedMember(3, "kuro", 2)},
            {2500, chat::Message{"room", "kuro", false, ChatMessageParser::Parse("ねこ3", "kuro", "にゃー", 3, 2, 3, 2, 1500, 0)}},
            {6000, recording::BattleClosed{}},
        };
        testing_support::WriteBattleFile(dir + "/b.pbr", testing_support::BattleHeaderFor("n-1", "部屋"), battle);
    }
    void TearDown() override
    {
        engine.reset();
        std::filesystem::remove_all(dir);
        common::Log::SetThreadSink(nullptr);
    }

    void Start(BattleReplay::Options options)
    {
        EngineOptions o;
        o.dataDir = dir + "/data";
        engine = std::make_unique<ClientEngine>(o);
        RegisterGameScenes();
        ASSERT_TRUE(BattleReplay::Begin(dir + "/b.pbr", options));
        ASSERT_TRUE(engine->LoadSceneNow("inGame"));
    }
    // Frames until done() holds; -1 if it never does.
    template <class F> int FramesUntil(F done, int limit = 600)
    {
        for (int i = 1; i <= limit; ++i) {
            engine->Step(kFrame);
            if (done()) return i;
        }
        return -1;
    }
    static int16_t CameraOn()
    {
        GameObject* target = IngameCamera::Instance()->_target.Get();
        Player* p = target ? target->GetComponent<Player>() : nullptr;
        return p ? p->GetRealtimePlayerID() : -1;
    }
    void Press(KeyCode key)
    {
        engine->Get<InputSystem>()->InjectKeyDown(key);
        engine->Step(kFrame);
        engine->Get<InputSystem>()->InjectKeyUp(key);
    }
};

}  // namespace

TEST_F(ReplayScene, TanksArriveOnTheRecordingsClockAndTheCameraFollowsTheAskedForOne)
{
    Start({.follow = 2});
    const int second = FramesUntil([] { return InGameObjectManager::GetPlayerCount() == 2; });
    EXPECT_NEAR(second, 30, 3) << "mike enters a second in";
    EXPECT_EQ(InGameObjectManager::GetMyPlayer(), nullptr) << "no tank is this device's";
    engine->Step(kFrame);
    EXPECT_EQ(CameraOn(), 2);
    ASSERT_GT(FramesUntil([] { return InGameObjectManager::GetPlayerCount() == 3; }), 0);
    Press(KeyCode::N);
    EXPECT_EQ(CameraOn(), 3);
    Press(KeyCode::N);
    EXPECT_EQ(CameraOn(), 1) << "round to the first";
    Press(KeyCode::B);
    EXPECT_EQ(CameraOn(), 3);
    // The chat line reached the panel.
    ASSERT_GT(FramesUntil([] {
        const auto* log = ChatUIManagement::GetChatLogStrs();
        return log && log->back().find("にゃー") != std::string::npos;
    }), 0);
    EXPECT_GT(FramesUntil([] { return BattleReplay::Instance()->Finished(); }), 0);
    EXPECT_TRUE(engine->QuitRequested()) << "nobody watches a test: the run ends with the recording";
}

TEST_F(ReplayScene, ThePaceScalesTheClockAndPauseStopsIt)
{
    Start({.speed = 4});
    EXPECT_FLOAT_EQ(Time::TimeScale(), 4);
    EXPECT_NEAR(FramesUntil([] { return InGameObjectManager::GetPlayerCount() == 2; }), 8, 2) << "a second in at 4x";
    EXPECT_EQ(CameraOn(), 1) << "the first tank without --follow";
    Press(KeyCode::P);
    EXPECT_TRUE(BattleReplay::Instance()->Paused());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(FramesUntil([] { return InGameObjectManager::GetPlayerCount() == 3; }, 90), -1) << "paused";
    Press(KeyCode::P);
    EXPECT_GT(FramesUntil([] { return InGameObjectManager::GetPlayerCount() == 3; }, 30), 0);
    Press(KeyCode::Alpha1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(ReplayScene, TheBattlesExitButtonEndsTheReplay)
{
    Start({.endWithRecording = false});
    ASSERT_GT(FramesUntil([] { return InGameObjectManager::GetPlayerCount() == 2; }), 0);
    EXPECT_FALSE(engine->QuitRequested());
    InGameScene::LeaveRoomToLobby();
    EXPECT_GT(FramesUntil([&] { return engine->QuitRequested(); }, 5), 0) << "a replay has no lobby to go back to";
}
